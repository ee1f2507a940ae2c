#!/bin/bash
# check_completion.sh COMPLETION PROGRAM_DIR: the bash completion offers
# every option that each program's --help names, track files (any case)
# and folders after quobrin, folders after dravolt, any file after -o.
set -eu
completion=$1 programs=$2
source "$completion"
fail() {
  echo "$*"
  exit 1
}
# offered PROGRAM WORD...: what completing the last word offers, sorted.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  "_$1"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

for program in quobrin dravolt tavmerk; do
  options=$(offered "$program" -)
  for option in $("$programs/$program" --help | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,'); do
    grep -qx -- "$option" <<<"$options" || fail "$program: $option is not completed"
  done
done

cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
# Names with spaces are offered whole.
touch 'a b.trk' B.TRK notes.txt
mkdir 'my dumps'
[ "$(offered quobrin '')" = "$(printf 'B.TRK\na b.trk\nmy dumps')" ] || fail "quobrin: $(offered quobrin '')"
[ "$(offered dravolt '')" = 'my dumps' ] || fail "dravolt: $(offered dravolt '')"
[ "$(offered dravolt -o '')" = "$(printf 'B.TRK\na b.trk\nmy dumps\nnotes.txt')" ] ||
  fail "dravolt -o: $(offered dravolt -o '')"
[ "$(offered quobrin -d '')" = 'my dumps' ] || fail "quobrin -d: $(offered quobrin -d '')"
echo "the completion offers every option and the right names"

#!/bin/sh
# check_package.sh PACKAGE SOURCE_DIR OBJDUMP [WINE]: unpacks a release
# package (.tar.gz, .deb or .zip) in a fresh folder and checks that it holds
# exactly the files a user should get, that its programs are stripped, and
# that they turn the worked example into its dumps and back into the same
# track (the .exe files run by WINE, tests/wine.sh).
set -eu
package=$1 source=$2 objdump=$3 wine=${4:-}
fail() {
  echo "$package: $*"
  exit 1
}
[ -f "$package" ] || fail "no such package; make it first"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/unpacked" "$work/run"
cd "$work/unpacked"

# What each package holds, one path a line, from the folder it unpacks to.
linux_files="bin/dravolt
bin/quobrin
bin/tavmerk
share/bash-completion/completions/dravolt
share/bash-completion/completions/quobrin
share/bash-completion/completions/tavmerk
share/doc/quobrin/README.md
share/doc/quobrin/changelog.gz
share/doc/quobrin/copyright
share/doc/quobrin/format/track.ksy
share/doc/quobrin/web/index.html
share/doc/quobrin/web/tracktools.js
share/lintian/overrides/quobrin
share/man/man1/dravolt.1.gz
share/man/man1/quobrin.1.gz
share/man/man1/tavmerk.1.gz"
case $package in
  *.tar.gz)
    tar -xzf "$package"
    root=$(basename "$package" .tar.gz)
    exe= bin=bin
    expected=$(printf '%s\nshare/doc/quobrin/format/track.js\n' "$linux_files" | LC_ALL=C sort)
    ;;
  *.deb)
    dpkg-deb -x "$package" .
    fields=$(dpkg-deb -f "$package" Package Version Architecture | tr '\n' ' ')
    [ "$fields" = "Package: quobrin Version: 1.0 Architecture: $(dpkg --print-architecture) " ] ||
      fail "control fields: $fields"
    root=usr
    exe= bin=bin
    expected=$linux_files
    ;;
  *.zip)
    cmake -E tar xf "$package"
    root=$(basename "$package" .zip)
    exe=.exe bin=.
    expected="LICENSE.txt
README.md
dravolt.exe
dravolt.txt
format/track.js
format/track.ksy
quobrin.exe
quobrin.txt
tavmerk.exe
tavmerk.txt
web/index.html
web/tracktools.js"
    ;;
  *) fail "not a package this script knows" ;;
esac

[ -d "$root" ] || fail "does not unpack to $root"
found=$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "holds
$found
instead of
$expected"
cmp -s "$root/$(echo "$expected" | grep README)" "$source/README.md" || fail "README.md differs"
# The notice of rights: the licence itself in the zip; in the Linux
# packages the machine-readable copyright file, whose licence text is the
# licence's own.
if [ -n "$exe" ]; then
  cmp -s "$root/LICENSE.txt" "$source/LICENSE" || fail "LICENSE.txt differs from LICENSE"
else
  copyright=$root/share/doc/quobrin/copyright
  head -n 1 "$copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
  grep -q 'SPDX-License-Identifier: MIT$' "$copyright" || fail "copyright names no SPDX licence"
  sed -n '/^Permission/,$p' "$source/LICENSE" >"$work/licence"
  sed -n '/^License: Expat$/,$p' "$copyright" | sed -n '/^ Permission/,$p' |
    sed 's/^ //; s/^\.$//' >"$work/copyright-licence"
  cmp -s "$work/licence" "$work/copyright-licence" || fail "copyright's licence differs from LICENSE"
fi
for file in $(echo "$expected" | grep '/format/\|^format/'); do
  cmp -s "$root/$file" "$source/docs/format/$(basename "$file")" || fail "$file differs"
done

for program in quobrin dravolt tavmerk; do
  file=$root/$bin/$program$exe
  if "$objdump" -h "$file" | grep -q '\.debug'; then fail "$program keeps debug information"; fi
  "$objdump" -t "$file" | grep -q 'no symbols' || fail "$program keeps its symbol table"
done

# The manuals for Windows: plain text (no overstrike or escape sequences)
# with CR LF line ends, rendered from the man pages.
for manual in $(echo "$expected" | grep -E '^(quobrin|dravolt|tavmerk)\.txt$' || true); do
  head -n 10 "$root/$manual" | grep -q "^NAME" || fail "$manual has no NAME heading"
  LC_ALL=C awk '/[\010\033]/ || !/\r$/ { bad = 1 } END { exit bad }' "$root/$manual" ||
    fail "$manual is not plain text with CR LF line ends"
done
# Their examples use Windows commands where the man pages have Unix ones.
if [ -n "$exe" ]; then
  grep -q "fc /b demo.trk newtrack.trk" "$root/dravolt.txt" || fail "dravolt.txt does not use fc /b"
  if grep -qE "^ +(cmp|vi) " "$root/dravolt.txt"; then fail "dravolt.txt uses Unix commands"; fi
  # Nor do they speak of what Windows has not: signals, modes, FIFOs.
  if grep -nE 'SIG[A-Z]|umask|FIFO|zcat|chmod|cmp\(1\)|mode 0' "$root"/quobrin.txt "$root"/dravolt.txt "$root"/tavmerk.txt; then
    fail "a Windows manual speaks of Unix"
  fi
fi

cd "$work/run"
cp "$source/examples/demo.trk" .
# run OUT PROGRAM [ARG]: runs a program from the package, its standard files
# its own (a wine helper it starts may hold them open long after it has
# gone). Wine now and then fails to start a program while its services start
# up, and the run ends with status 1 having printed nothing: such a run is
# made once more.
run() {
  out=$1
  shift
  $wine "$@" <demo.trk >"$out" 2>&1 && return 0
  [ -n "$wine" ] && [ ! -s "$out" ] && $wine "$@" <demo.trk >"$out" 2>&1
}
run quobrin.out "$work/unpacked/$root/$bin/quobrin$exe" demo.trk || fail "quobrin: $(cat quobrin.out)"
run dravolt.out "$work/unpacked/$root/$bin/dravolt$exe" || fail "dravolt: $(cat dravolt.out)"
cmp -s demo.trk newtrack.trk || fail "newtrack.trk differs from demo.trk"
echo "$package: $(echo "$expected" | wc -l) files, programs stripped, round trip passed"

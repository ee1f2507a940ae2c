#!/usr/bin/env bash
# bench/compare.sh
#
# Makes the largest track the decoder can hold, runs quobrin and dravolt on
# it as whole processes beside the general-purpose tools a user would reach
# for, and prints the ratios. Instructions are counted by valgrind's
# callgrind (they do not drift on a busy machine); peak memory comes from
# /usr/bin/time. Needs valgrind and GNU time (Debian: valgrind, time).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cmake --preset default >/dev/null
cmake --build --preset default --target quobrin dravolt trackgen print_one_line >/dev/null
bin="$top/build/default"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bin/trackgen" largest big.trk
xxd -p big.trk >big.hex

instructions() {  # instructions of one whole run of "$@"
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

q=$(instructions "$bin/quobrin" big.trk)
od=$(instructions od -An -v -t d4 -w32 big.trk)
d=$(instructions "$bin/dravolt")
cmp -s newtrack.trk big.trk || { echo "newtrack.trk differs from the track"; exit 1; }
x=$(instructions xxd -r -p big.hex out.bin)
q_mem=$(peak_kib "$bin/quobrin" big.trk)
d_mem=$(peak_kib "$bin/dravolt")
base_mem=$(peak_kib "$bin/bench/print_one_line")

text=$(cat headrdat.txt sctndat.txt elevdat.txt grassdat.txt wallsdat.txt | wc -c)
echo "track: $(wc -c <big.trk) bytes, dumps: $text bytes"
awk -v q="$q" -v od="$od" -v d="$d" -v x="$x" 'BEGIN {
  printf "quobrin  %11d instructions; od -An -v -t d4 -w32 %11d: 1/%.1f (target 1/20)\n", q, od, od / q
  printf "dravolt  %11d instructions; xxd -r -p           %11d: 1/%.1f (target 1/8)\n", d, x, x / d
}'
echo "peak memory: quobrin ${q_mem} KiB, dravolt ${d_mem} KiB, one-line C++ program ${base_mem} KiB (target: within 2048 KiB of it)"

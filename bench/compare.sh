#!/usr/bin/env bash
# bench/compare.sh [RUNS]
#
# Makes the two largest tracks the decoder can hold, one with all values
# positive and one with values over the whole 32-bit range, half negative,
# and runs quobrin and dravolt on each as whole processes beside the
# general-purpose tools a user would reach for: od to see a track's words,
# xxd to turn hex text back into bytes.
#
# Instructions are counted by valgrind's callgrind (they do not drift on a
# busy machine) and are the pass marks; peak memory comes from GNU time;
# the wall time is the median of RUNS runs of each program (default 201),
# taken in turn so that a slow spell of the machine hits all of them alike.
# Needs bash 5, valgrind, GNU time and xxd (Debian: valgrind, time, xxd).
# Ends with status 1 when a target is not met.

# The run_ functions below are called by name.
# shellcheck disable=SC2317
set -euo pipefail
runs="${1:-201}"
top="$(cd "$(dirname "$0")/.." && pwd)"
cmake --preset default >/dev/null
cmake --build --preset default --target quobrin dravolt trackgen print_one_line >/dev/null
bin="$top/build/default"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

instructions() {  # instructions of one whole run of "$@"
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
declare -A dumps
now_us() { local t="$EPOCHREALTIME"; echo "${t/[.,]/}"; }

# Median wall time in microseconds of each command, run in turn RUNS times.
# Commands are the functions below; each prints nothing.
wall_medians() {
  local k c t0 t1
  for c in "$@"; do : >"times.$c"; done
  for ((k = 0; k < runs; ++k)); do
    for c in "$@"; do
      t0=$(now_us)
      "$c"
      t1=$(now_us)
      echo $((t1 - t0)) >>"times.$c"
    done
  done
  for c in "$@"; do sort -n "times.$c" | sed -n "$((runs / 2 + 1))p"; done
}
run_quobrin() { "$bin/quobrin" track.trk >/dev/null; }
run_od() { od -An -v -t d4 -w32 track.trk >/dev/null; }
run_dravolt() { "$bin/dravolt" >/dev/null; }
run_xxd() { xxd -r -p track.hex out.bin; }

base_mem=$(peak_kib "$bin/bench/print_one_line")
row='%-9s %-8s %12s %12s %8s %6s %-5s %9s %9s %6s %8s\n'
# shellcheck disable=SC2059
printf "$row" track program instructions beside ratio target holds "wall µs" beside ratio "peak KiB"
short=0
for kind in largest largest-mixed; do
  "$bin/trackgen" "$kind" track.trk
  xxd -p track.trk >track.hex
  q=$(instructions "$bin/quobrin" track.trk)
  od=$(instructions od -An -v -t d4 -w32 track.trk)
  d=$(instructions "$bin/dravolt")
  cmp -s newtrack.trk track.trk || { echo "$kind: newtrack.trk differs from the track"; exit 1; }
  x=$(instructions xxd -r -p track.hex out.bin)
  cmp -s out.bin track.trk || { echo "$kind: xxd -r gives another track"; exit 1; }
  q_mem=$(peak_kib "$bin/quobrin" track.trk)
  d_mem=$(peak_kib "$bin/dravolt")
  read -r q_us od_us d_us x_us < <(wall_medians run_quobrin run_od run_dravolt run_xxd | xargs)
  name=$([ "$kind" = largest ] && echo positive || echo mixed)
  dumps[$kind]=$(cat ./*dat.txt | wc -c)
  awk -v row="$row" -v n="$name" -v q="$q" -v od="$od" -v d="$d" -v x="$x" -v qm="$q_mem" \
    -v dm="$d_mem" -v qt="$q_us" -v odt="$od_us" -v dt="$d_us" -v xt="$x_us" -v base="$base_mem" '
    function holds(ratio_ok, mem) { return ratio_ok && mem <= base + 2048 ? "yes" : "NO" }
    BEGIN {
      qh = holds(20 * q <= od, qm)
      dh = holds(8 * d <= x, dm)
      printf row, n, "quobrin", q, od, sprintf("1/%.2f", od / q), "1/20", qh, qt, odt,
        sprintf("%.2f", qt / odt), qm
      printf row, n, "dravolt", d, x, sprintf("1/%.2f", x / d), "1/8", dh, dt, xt,
        sprintf("%.2f", dt / xt), dm
      exit (qh == "yes" && dh == "yes") ? 0 : 1
    }' || short=1
done
echo "beside: quobrin beside od -An -v -t d4 -w32, dravolt beside xxd -r -p (instructions,"
echo "  then the median wall time of $runs runs and the ratio of the medians)"
echo "tracks: $(wc -c <track.trk) bytes each; dumps: ${dumps[largest]} bytes (positive)," \
  "${dumps[largest-mixed]} bytes (mixed)"
echo "holds: the instruction ratio meets its target and the peak memory is within 2048 KiB"
echo "  of a one-line C++ program's, ${base_mem} KiB"
exit "$short"

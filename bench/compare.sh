#!/usr/bin/env bash
# bench/compare.sh [RUNS]
#
# Times quobrin and dravolt as whole processes on the two largest tracks
# the decoder can hold (values all positive; values over the whole 32-bit
# range, half negative), on a tmpfs folder and on a disk folder, side by
# side with:
#   - the floor (bench/floor.c): the same input read, the same bytes
#     written to the same files and every durable step the programs take
#     (lock, record, checks, syncs, renames), and nothing else;
#   - the general-purpose tools a user would reach for: od to see a track's
#     words, xxd to turn hex text back into bytes, each writing to a file;
#   - an empty program, the cost of starting any process.
# Every command runs RUNS times (default 101), all of them in turn
# (bench/paired_runs.c), pinned to one processor (taskset; BENCH_CPU picks
# it, the last one by default), and the medians are compared. quobrin runs
# twice more in each round, each time after a run of its own (the first
# of the three is not counted): the ratio of the two medians, the A/A row,
# is the noise any other ratio must beat to mean something.
# Targets: on tmpfs, wall time beside od and xxd; on disk, beside the
# floor (on tmpfs the time above the floor is printed in milliseconds);
# instructions (valgrind's callgrind, deterministic) per word of the track;
# the peak memory within 2 MiB of a one-line C++ program's. Ends with
# status 1 when a target is not met.
# Needs bash, a C compiler, valgrind, GNU time, taskset and xxd
# (Debian: gcc, valgrind, time, util-linux, xxd).
set -euo pipefail
runs="${1:-101}"
top="$(cd "$(dirname "$0")/.." && pwd)"
cpu="${BENCH_CPU:-$(($(nproc) - 1))}"
pinned() { taskset -c "$cpu" "$@"; }
cmake --preset default >/dev/null
cmake --build --preset default --target quobrin dravolt trackgen print_one_line >/dev/null
bin="$top/build/default"
tools="$top/build/bench-tools"
mkdir -p "$tools"
cc -O2 -o "$tools/paired_runs" "$top/bench/paired_runs.c"
printf 'int main(void) { return 0; }\n' >"$tools/empty.c"
cc -O2 -static -o "$tools/empty" "$tools/empty.c"

# The targets.
floor_target() { [ "$1" = quobrin ] && echo 1.25 || echo 1.40; }      # disk
beside_target() { [ "$1" = quobrin ] && echo 0.22 || echo 0.35; }     # tmpfs
instructions_target=50                                                # a word

instructions() {  # instructions of one whole run of "$@"
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
file_system() { stat -f -c %T "$1"; }

base_mem=$(peak_kib "$bin/bench/print_one_line")
shm=/dev/shm
[ -d "$shm" ] && [ "$(file_system "$shm")" = tmpfs ] || { echo "no tmpfs at $shm"; exit 1; }
disk_root="$top/build/bench-disk"
mkdir -p "$disk_root"
work_tmpfs="$(mktemp -d "$shm/bench.XXXXXX")"
work_disk="$(mktemp -d "$disk_root/bench.XXXXXX")"
trap 'rm -rf "$work_tmpfs" "$work_disk"' EXIT

row='%-5s %-6s %-8s %8s %8s %11s %6s %8s %6s %6s %9s %5s %6s %8s %s\n'
# shellcheck disable=SC2059
printf "$row" fs track program "wall µs" floor "ratio/+ms" target beside ratio target \
  instr "/word" target "peak KiB" holds
short=0
for kind in largest largest-mixed; do
  name=$([ "$kind" = largest ] && echo positive || echo mixed)
  outputs="$work_tmpfs/outputs-$kind"
  mkdir -p "$outputs"
  (cd "$outputs" && "$bin/trackgen" "$kind" track.trk && "$bin/quobrin" track.trk >/dev/null &&
    "$bin/dravolt" >/dev/null && cmp -s newtrack.trk track.trk) ||
    { echo "$kind: the track does not rebuild byte for byte"; exit 1; }
  words=$(($(wc -c <"$outputs/track.trk") / 4))
  cc -O2 -static -DOUTPUTS="\"$outputs\"" -o "$tools/floor-$kind" "$top/bench/floor.c"
  # Counted as timed: quobrin replacing its own earlier dumps, dravolt
  # replacing newtrack.trk.
  q_ins=$(cd "$outputs" && instructions "$bin/quobrin" track.trk)
  d_ins=$(cd "$outputs" && instructions "$bin/dravolt")
  q_mem=$(cd "$outputs" && peak_kib "$bin/quobrin" track.trk)
  d_mem=$(cd "$outputs" && peak_kib "$bin/dravolt")
  for work in "$work_tmpfs" "$work_disk"; do
    fs=$([ "$work" = "$work_tmpfs" ] && echo tmpfs || echo disk)
    # quobrin and its floor each work in a folder of their own, which holds
    # the track and, after the first run, the dumps that each run replaces.
    here="$work/$kind"
    rm -rf "$here"
    mkdir -p "$here/program" "$here/again" "$here/floor" "$here/beside"
    for d in program again floor beside; do cp "$outputs/track.trk" "$here/$d/"; done
    xxd -p "$outputs/track.trk" >"$here/beside/track.hex"
    (cd "$here/program" && "$bin/quobrin" track.trk >/dev/null)
    (cd "$here/again" && "$bin/quobrin" track.trk >/dev/null)
    (cd "$here/floor" && "$tools/floor-$kind" decode track.trk)
    read -r _ q_us qa_us qf_us od_us d_us df_us x_us empty_us < <(
      cd "$here" && pinned "$tools/paired_runs" "$runs" \
        @again "$bin/quobrin" track.trk :: \
        @program "$bin/quobrin" track.trk :: \
        @again "$bin/quobrin" track.trk :: \
        @floor "$tools/floor-$kind" decode track.trk :: \
        @beside ">od.txt" od -An -v -t d4 -w32 track.trk :: \
        @program "$bin/dravolt" :: \
        @floor "$tools/floor-$kind" encode :: \
        @beside ">out.bin" xxd -r -p track.hex :: \
        @program "$tools/empty" | xargs)
    cmp -s "$here/beside/out.bin" "$outputs/track.trk" ||
      { echo "$kind: xxd -r gives another track"; exit 1; }
    for program in quobrin dravolt A/A; do
      case "$program" in
        quobrin) us=$q_us floor=$qf_us beside=$od_us ins=$q_ins mem=$q_mem ;;
        dravolt) us=$d_us floor=$df_us beside=$x_us ins=$d_ins mem=$d_mem ;;
        *) us=$q_us floor=$qa_us beside=- ins=- mem=- ;;
      esac
      ft=$(floor_target "$program")
      bt=$(beside_target "$program")
      if [ "$fs" = tmpfs ]; then ft=-; else bt=-; fi
      # shellcheck disable=SC2059
      awk -v row="$row" -v fs="$fs" -v n="$name" -v p="$program" -v us="$us" -v fl="$floor" \
        -v ft="$ft" -v bs="$beside" -v bt="$bt" -v ins="$ins" -v words="$words" \
        -v it="$instructions_target" -v mem="$mem" -v base="$base_mem" '
        BEGIN {
          if (p == "A/A") {
            printf row, fs, n, "quobrin", us, fl, sprintf("%.3f", us / fl), "-", "-", "-", "-",
              "-", "-", "-", "-", "(the noise)"
            exit 0
          }
          fr = us / fl; br = us / bs; per = ins / words
          shown = ft == "-" ? sprintf("%.2f/+%.2f", fr, (us - fl) / 1000) : sprintf("%.2f", fr)
          ok = (ft == "-" || fr <= ft) && (bt == "-" || br <= bt) && per <= it &&
            mem <= base + 2048
          printf row, fs, n, p, us, fl, shown, ft, bt == "-" ? "-" : bs,
            bt == "-" ? "-" : sprintf("%.2f", br), bt, ins, sprintf("%.1f", per), it, mem,
            ok ? "yes" : "NO"
          exit ok ? 0 : 1
        }' || short=1
    done
  done
done
echo "wall µs: the median of $runs runs, every command in turn, pinned to processor $cpu;"
echo "  an empty program: ${empty_us} µs"
echo "floor: bench/floor.c, the same reads, writes and durable steps; ratio: program / floor"
echo "  (target on disk; on tmpfs, where no sync waits, also the ms above the floor)"
echo "beside: quobrin beside od -An -v -t d4 -w32 TRACK > FILE, dravolt beside xxd -r -p HEX > FILE"
echo "  (target on tmpfs)"
echo "A/A: quobrin beside itself in a second folder, both after a run of quobrin: the noise"
echo "instr: callgrind's count of one whole run (the earlier outputs there), and per track word"
echo "holds: every target of the row met, and the peak memory within 2048 KiB of a"
echo "  one-line C++ program's, ${base_mem} KiB"
echo "tracks: $(wc -c <"$work_tmpfs/outputs-largest/track.trk") bytes each;" \
  "tmpfs: $shm, disk: $(file_system "$disk_root") at $disk_root"
exit "$short"

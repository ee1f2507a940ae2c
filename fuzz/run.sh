#!/usr/bin/env bash
# fuzz/run.sh [SECONDS]
# fuzz/run.sh --keep
#
# Builds the fuzz targets, makes their seeds with our own generator and runs
# all of them side by side for SECONDS each (default 60), from the seeds and
# the kept corpora in fuzz/corpus/TARGET. The corpora grow in
# build/fuzz/corpus-*; findings are written there as crash-* files and make
# the script fail.
#
# --keep puts into fuzz/corpus/TARGET the fewest inputs, of the kept ones
# and those the last run found, that reach the same code (each cut to
# 16 KiB). The test builds replay those files under ctest, so that a finding
# stays a test: once it is mended, its crash-* file goes there as well.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
build="$top/build/fuzz"
"$build/fuzz/make_seeds" "$build/seeds"
targets=(track_reader dump_readers header_text track_compare record_folder)
seeds_of() {
  case $1 in
    dump_readers) echo "$build/seeds/dumps" ;;
    track_compare) echo "$build/seeds/pair" ;;
    record_folder) echo "$build/seeds/record" ;;
    *) echo "$build/seeds/${1%%_*}" ;;
  esac
}

if [ "${1:-}" = --keep ]; then
  for target in "${targets[@]}"; do
    kept="$top/fuzz/corpus/$target"
    merged="$build/kept-$target"
    rm -rf "$merged"
    mkdir -p "$merged" "$build/corpus-$target"
    "$build/fuzz/fuzz_$target" -set_cover_merge=1 -use_counters=0 -max_len=16384 \
      "$merged" "$kept" "$build/corpus-$target" "$(seeds_of "$target")" \
      >"$build/keep-$target.log" 2>&1
    rm -rf "$kept"
    mv "$merged" "$kept"
    echo "fuzz/corpus/$target: $(ls "$kept" | wc -l) inputs"
  done
  exit 0
fi

seconds="${1:-60}"
pids=()
for target in "${targets[@]}"; do
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  (cd "$corpus" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$top/fuzz/corpus/$target" \
      "$(seeds_of "$target")" >"$build/fuzz-$target.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
done
for target in "${targets[@]}"; do
  echo "== fuzz_$target"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)|cov: .* (DONE|REDUCE|NEW)' \
    "$build/fuzz-$target.log" | tail -n 3 || true
  grep -E 'ERROR|SUMMARY|deadly' "$build/fuzz-$target.log" && status=1 || true
done
exit $status

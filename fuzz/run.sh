#!/usr/bin/env bash
# fuzz/run.sh [SECONDS]
#
# Builds the fuzz targets, makes their seeds with our own generator and runs
# all three side by side for SECONDS each (default 60). The corpora grow in
# build/fuzz/corpus-*; findings are written there as crash-* files and make
# the script fail.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
build="$top/build/fuzz"
"$build/fuzz/make_seeds" "$build/seeds"
pids=()
for target in track_reader dump_readers header_text; do
  seeds="$build/seeds/${target%%_*}"
  [ "$target" = dump_readers ] && seeds="$build/seeds/dumps"
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  (cd "$corpus" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$seeds" >"$build/fuzz-$target.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
done
for target in track_reader dump_readers header_text; do
  echo "== fuzz_$target"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)|cov: .* (DONE|REDUCE|NEW)' \
    "$build/fuzz-$target.log" | tail -n 3 || true
  grep -E 'ERROR|SUMMARY|deadly' "$build/fuzz-$target.log" && status=1 || true
done
exit $status

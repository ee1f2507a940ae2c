#!/usr/bin/env bash
# Builds the programs and runs the round trip on examples/demo.trk in a
# scratch folder: decode it to text dumps, encode them back, compare.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"  # the presets are found in the source folder, from wherever this is run
cmake --preset default >/dev/null
cmake --build --preset default --target quobrin dravolt >/dev/null
rm -rf "$top/scratch/demo" && mkdir -p "$top/scratch/demo" && cd "$top/scratch/demo"
cp "$top/examples/demo.trk" demo.trk

echo "== quobrin demo.trk"
"$top/build/default/quobrin" demo.trk
echo "== dravolt"
"$top/build/default/dravolt"
echo "=="
if cmp -s demo.trk newtrack.trk; then
  echo "newtrack.trk equals demo.trk byte for byte ($(wc -c <demo.trk) bytes)."
else
  echo "newtrack.trk differs from demo.trk." && exit 1
fi
echo "The text dumps are in $PWD."

#!/usr/bin/env bash
# Builds the programs and decodes examples/demo.trk in a scratch folder.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cmake --preset default >/dev/null
cmake --build --preset default --target quobrin >/dev/null
rm -rf "$top/scratch/demo" && mkdir -p "$top/scratch/demo" && cd "$top/scratch/demo"
cp "$top/examples/demo.trk" demo.trk
"$top/build/default/quobrin" demo.trk
echo
echo "Text dumps in $PWD:"
ls -l ./*.txt

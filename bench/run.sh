#!/usr/bin/env bash
# Builds and runs every benchmark on N generated contacts (default 100000).
# Prints one line per figure: "name: value unit".
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
kestrum_install_missing
kestrum_build build-bench -DCMAKE_BUILD_TYPE=Release -DKESTRUM_TESTS=OFF >/dev/null
n=${1:-100000}
export QT_QPA_PLATFORM=offscreen
# Every bench runs; the status says whether one of them failed.
status=0
for b in build-bench/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    "$b" "$n" || { echo "$(basename "$b") failed" >&2; status=1; }
done
exit "$status"

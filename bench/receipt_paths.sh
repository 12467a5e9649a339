#!/usr/bin/env bash
# Push to last receipt byte over USB, network and a print queue, side by side
# (bench/receipt_paths.cpp). The print queue runs under a cupsd of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WITH_BENCH=ON >/dev/null
cmake --build "$dir" --target receipt_paths
"$dir"/bin/receipt_paths

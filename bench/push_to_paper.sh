#!/usr/bin/env bash
# Push-to-paper latency and burst figures of the dispatcher (bench/push_to_paper.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target push_to_paper
"$dir"/bin/push_to_paper

#!/usr/bin/env bash
# Shop days played against the print engine (tests/sim): 100,000 seeds, and
# how many seeds a second. A failing seed prints the command that replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target shop-sim
"$dir"/bin/shop-sim --seeds 100000 --first 1000000 2>/dev/null | tail -20

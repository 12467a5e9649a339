#!/usr/bin/env bash
# Push to paper with the system CA bundle, a burst against polling, and a
# kitchen printer coming back (bench/paper_lag.cpp); about two minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target paper_lag
"$dir"/bin/paper_lag

#!/usr/bin/env bash
# Black-hole drill of the push link (bench/push_blackhole.cpp), in a network
# namespace of its own so that its routing changes touch nothing else.
# Usage: bench/push_blackhole.sh [ROUNDS]   (2 by default; about 80 s a round, both servers)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake --build "$dir" --target push_blackhole
exec unshare -rn "$dir"/bin/push_blackhole "${1:-2}"

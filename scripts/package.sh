#!/usr/bin/env bash
# Builds the client in an optimised tree of its own (build-package/) and makes
# the Debian package there. Install it with
#   sudo apt-get install ./build-package/quorvin-pos_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=build-package
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_WITH_TESTS=OFF -DQV_WITH_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target quorvin-pos
rm -f "$dir"/quorvin-pos_*.deb
bash scripts/make-deb.sh "$dir" "$dir"

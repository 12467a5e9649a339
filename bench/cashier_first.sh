#!/usr/bin/env bash
# How long a click waits behind a rush of new orders (bench/cashier_first.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake --build "$dir" --target cashier_first
"$dir"/bin/cashier_first

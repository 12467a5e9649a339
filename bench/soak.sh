#!/usr/bin/env bash
# Soak: an 8-hour shop day compressed into MINUTES (default 20) against
# vendor-sim and escpos-view (bench/soak.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake --build "$dir" --target soak
"$dir"/bin/soak "${1:-20}"

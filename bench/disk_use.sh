#!/usr/bin/env bash
# Disk the client uses after 30 days at 500 orders a day (bench/disk_use.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
cmake --build "$dir" --target disk_use
"$dir"/bin/disk_use

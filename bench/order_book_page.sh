#!/usr/bin/env bash
# The local order book at 100,000 orders: a page of today's orders (the
# goal: under 5 ms), the day count and the cashier's searches, optimised build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build-bench}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target order_book_page
"$dir"/bin/order_book_page "$@"

#!/usr/bin/env bash
# The UI thread while 打印 is pressed during a burst of 200 pushed orders, on
# an Xvfb display with a window manager (bench/print_stall.cpp).
# Usage: bench/print_stall.sh   (BUILD_DIR chooses the build directory, default build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-release}
if [ "${QV_BENCH_INSIDE:-}" != "1" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target print_stall >/dev/null
  QV_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0"
fi
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true' EXIT
  sleep 0.5
fi
"$build/bin/print_stall"

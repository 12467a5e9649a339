#!/usr/bin/env bash
# The live workspace under pushed orders, on an Xvfb display with a window
# manager: push -> pop-up drawn, UI frame time while 200 orders arrive in one
# second, resident memory after those orders (bench/live_workspace_bench.cpp).
# Usage: bench/live_workspace_bench.sh   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ "${QV_BENCH_INSIDE:-}" != "1" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target live_workspace_bench >/dev/null
  QV_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0"
fi
# A window manager where there is one: the pop-up is a topmost tool window.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true' EXIT
  sleep 0.5
fi
"$build/bin/live_workspace_bench"

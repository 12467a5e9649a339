#!/usr/bin/env bash
# Settings page benchmark: runs bench/settings_page_open.cpp under Xvfb.
# Usage: bench/settings_page_open.sh   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ "${QV_BENCH_INSIDE:-}" != "1" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target settings_page_open >/dev/null
  QV_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0"
fi
"$build/bin/settings_page_open"

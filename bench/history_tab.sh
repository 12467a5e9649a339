#!/usr/bin/env bash
# Print history tab benchmark: runs bench/history_tab.cpp under Xvfb with 10 000
# and 100 000 journal entries today (ENTRIES chooses others).
# BASE_BUILD_DIR: a build of the same bench on earlier code, run beside it for
# before/after figures.
# Usage: bench/history_tab.sh   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ "${QV_BENCH_INSIDE:-}" != "1" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WITH_BENCH=ON >/dev/null
  cmake --build "$build" --target history_tab >/dev/null
  QV_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0"
fi
for entries in ${ENTRIES:-10000 100000}; do
  if [ -n "${BASE_BUILD_DIR:-}" ]; then
    echo "== before ($BASE_BUILD_DIR)"
    "$BASE_BUILD_DIR/bin/history_tab" "$entries"
    echo "== after ($build)"
  fi
  "$build/bin/history_tab" "$entries"
done

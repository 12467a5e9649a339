#!/usr/bin/env bash
# Builds the client and runs it. Without a display it runs under Xvfb.
# With --demo it runs against vendor-sim and the printer emulators instead
# (scripts/demo.sh): no vendor account needed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--demo" ]; then
  shift
  exec bash scripts/demo.sh "$@"
fi
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quorvin-pos
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1366x768x24" build/bin/quorvin-pos "$@"
fi
exec build/bin/quorvin-pos "$@"

#!/usr/bin/env bash
# Builds the client, starts it under Xvfb and saves a PNG of its login window.
# Usage: scripts/screenshot.sh [out.png]   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshot.png}")
build=${BUILD_DIR:-build}

if [ "${QV_SCREENSHOT_INSIDE:-}" != "1" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target quorvin-pos
  QV_SCREENSHOT_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$out"
fi

bin="$build/bin"
log="$bin/log/pos.log"
before=$(grep -c "login window shown" "$log" 2>/dev/null || true)
"$bin/quorvin-pos" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 200); do
  now=$(grep -c "login window shown" "$log" 2>/dev/null || true)
  [ "${now:-0}" -gt "${before:-0}" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the client ended before showing its window" >&2; exit 1; }
  sleep 0.05
done
sleep 0.5

window=$(xwininfo -root -tree | grep -F '"Quorvin收银软件登录"' | awk '{print $1}' | head -n 1 || true)
if [ -n "$window" ]; then
  import -window "$window" "$out"
else
  import -window root "$out"
fi
echo "saved $out"

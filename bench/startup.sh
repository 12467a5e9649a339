#!/usr/bin/env bash
# Start-up benchmark: time from starting the client to its login window being
# drawn (the client logs "login window shown" then), and resident memory with
# the login window open. Runs the client RUNS times (default 7) on one Xvfb
# server and prints every run and the medians.
# Usage: bench/startup.sh   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-7}

if [ "${QV_BENCH_INSIDE:-}" != "1" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target quorvin-pos >/dev/null
  QV_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0"
fi

bin="$build/bin"
log="$bin/log/pos.log"
shown() { grep -c "login window shown" "$log" 2>/dev/null || true; }

times=()
rss=()
for run in $(seq 1 "$runs"); do
  before=$(shown)
  start=$(date +%s%N)
  "$bin/quorvin-pos" >/dev/null 2>&1 &
  pid=$!
  until [ "$(shown)" -gt "${before:-0}" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "run $run: the client ended before showing its window" >&2; exit 1; }
    sleep 0.002
  done
  end=$(date +%s%N)
  sleep 0.5
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms")
  rss+=("$kb")
  echo "run $run: login window shown after ${ms} ms, RSS ${kb} KiB"
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median: login window shown after $(median "${times[@]}") ms, RSS $(median "${rss[@]}") KiB"

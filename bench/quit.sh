#!/usr/bin/env bash
# The quit drill: the client signed in against vendor-sim with its printers
# emulated, ended by SIGTERM RUNS times (default 10) idle and RUNS times in
# the middle of a burst of BURST orders (default 20); prints, per quit, how
# long SIGTERM took to end the process, its exit code and whether it closed
# down in order ("program exits" logged, no "workers still busy at exit").
# Usage: bench/quit.sh [EXECUTABLE]   (BUILD_DIR chooses the build, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-10}
burst=${BURST:-20}

source bench/support/client_world.sh
world_enter "$@"
world_session quit
world_start
exe=$(realpath "${1:-$bin/quorvin-pos}")
dir=$(client_prepare quit "$exe")
log=$(client_log "$dir")

worst=0
failures=0
for mode in idle burst; do
  for run in $(seq 1 "$runs"); do
    shown=$(log_count "$log" "main window shown")
    exits=$(log_count "$log" "program exits")
    busy=$(log_count "$log" "workers still busy at exit")
    XDG_DATA_HOME=$dir/userdata "$dir/quorvin-pos" >/dev/null 2>&1 &
    pid=$!
    wait_log "$log" "main window shown" "$shown" "$pid"
    if [ "$mode" = burst ]; then
      printed=$(ls "$work/kitchen" | wc -l)
      echo "push $burst" >"$work/sim-in"
      # In the middle of it: the first tickets are out.
      until [ "$(ls "$work/kitchen" | wc -l)" -gt "$printed" ]; do sleep 0.005; done
    fi
    start=$(date +%s%N)
    kill -TERM "$pid"
    code=0
    wait "$pid" || code=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    orderly=yes
    [ "$(log_count "$log" "program exits")" -gt "$exits" ] || orderly=no
    [ "$(log_count "$log" "workers still busy at exit")" -eq "$busy" ] || orderly=no
    echo "$mode run $run: exit $code after $ms ms, orderly: $orderly"
    [ "$ms" -gt "$worst" ] && worst=$ms
    if [ "$code" -ne 0 ] || [ "$orderly" != yes ]; then failures=$((failures + 1)); fi
  done
done
echo "slowest quit ${worst} ms; ${failures} of $((2 * runs)) quits not clean"

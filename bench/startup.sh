#!/usr/bin/env bash
# Start-up benchmark, on one Xvfb server with openbox, vendor-sim on loopback
# and the printers emulated:
#  - start -> login window drawn (the client logs "login window shown"), and
#    resident memory with it open;
#  - start -> main window drawn with automatic login ("main window shown").
# Each client given is started RUNS times (default 7) for each, in turns, so
# that clients compared share the machine's load; prints every run and the
# medians.
# Usage: bench/startup.sh [LABEL=EXECUTABLE ...]
#   default: this build's client; e.g. before=/tmp/main/quorvin-pos now=build/bin/quorvin-pos
#   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-7}

source bench/support/client_world.sh
world_enter "$@"
world_session start

clients=("$@")
[ ${#clients[@]} -eq 0 ] && clients=("this=$bin/quorvin-pos")
world_start
declare -A login_dirs auto_dirs
for client in "${clients[@]}"; do
  label=${client%%=*}
  exe=$(realpath "${client#*=}")
  login_dirs[$label]=$(client_copy "$label-login" "$exe")
  auto_dirs[$label]=$(client_prepare "$label-auto" "$exe")
done

# Starts the client in DIR, waits for TEXT in its log; prints ms and RSS KiB.
start_until() {
  local dir=$1 text=$2 log before start end pid kb
  log=$(client_log "$dir")
  before=$(log_count "$log" "$text")
  start=$(date +%s%N)
  XDG_DATA_HOME=$dir/userdata "$dir/quorvin-pos" >/dev/null 2>&1 &
  pid=$!
  wait_log "$log" "$text" "$before" "$pid"
  end=$(date +%s%N)
  sleep 0.5
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $kb"
}

# The first start in a fresh folder creates its database: not measured.
for client in "${clients[@]}"; do start_until "${login_dirs[${client%%=*}]}" "login window shown" >/dev/null; done

declare -A login_ms login_kb auto_ms
for run in $(seq 1 "$runs"); do
  for client in "${clients[@]}"; do
    label=${client%%=*}
    read -r ms kb < <(start_until "${login_dirs[$label]}" "login window shown")
    read -r auto _ < <(start_until "${auto_dirs[$label]}" "main window shown")
    login_ms[$label]+="$ms "; login_kb[$label]+="$kb "; auto_ms[$label]+="$auto "
    echo "$label run $run: login window after ${ms} ms (RSS ${kb} KiB), main window (automatic login) after ${auto} ms"
  done
done

echo "median of $runs starts (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '%-10s %22s %14s %32s\n' client "start -> login window" "RSS (KiB)" "start -> main window (auto)"
for client in "${clients[@]}"; do
  label=${client%%=*}
  # shellcheck disable=SC2086
  printf '%-10s %19s ms %14s %29s ms\n' "$label" "$(median ${login_ms[$label]})" "$(median ${login_kb[$label]})" \
    "$(median ${auto_ms[$label]})"
done

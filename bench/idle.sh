#!/usr/bin/env bash
# The client signed in with nothing happening: vendor-sim on loopback, the
# receipt and one kitchen printer emulated, the new-order list's first page
# (20 rows) on screen. Over SECONDS (default 30) after a settling pause it
# reports CPU use, wake-ups a second (context switches of all its threads)
# and threads; with DETAIL=1 also the threads that woke, busiest first.
# Each client given is measured ROUNDS times (default 2), in turns.
# Usage: bench/idle.sh [LABEL=EXECUTABLE ...]
#   default: this build's client; e.g. before=/tmp/main/quorvin-pos now=build/bin/quorvin-pos
#   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
seconds=${SECONDS_IDLE:-30}
rounds=${ROUNDS:-2}
settle=${SETTLE:-5}

source bench/support/client_world.sh
world_enter "$@"
world_session idle

clients=("$@")
[ ${#clients[@]} -eq 0 ] && clients=("this=$bin/quorvin-pos")
world_start
declare -A dirs
for client in "${clients[@]}"; do
  dirs[${client%%=*}]=$(client_prepare "${client%%=*}" "$(realpath "${client#*=}")")
done

# One line per thread: tid, name, ns on the CPU, context switches.
threads() {
  local task
  for task in /proc/"$1"/task/*; do
    [ -r "$task/schedstat" ] || continue
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm")" "$(cut -d' ' -f1 "$task/schedstat")" \
      "$(awk '/ctxt_switches/ {n += $2} END {print n}' "$task/status")"
  done
}

declare -A cpu wakes nthreads
for round in $(seq 1 "$rounds"); do
  for client in "${clients[@]}"; do
    label=${client%%=*}
    dir=${dirs[$label]}
    log=$(client_log "$dir")
    before=$(log_count "$log" "main window shown")
    XDG_DATA_HOME=$dir/userdata "$dir/quorvin-pos" >/dev/null 2>&1 &
    pid=$!
    wait_log "$log" "main window shown" "$before" "$pid"
    sleep "$settle"
    threads "$pid" >"$work/t0"
    sleep "$seconds"
    threads "$pid" >"$work/t1"
    load=$(cut -d' ' -f1 /proc/loadavg)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    # Threads that ended meanwhile are left out; a new one counts from zero.
    read -r pct rate count < <(awk -v s="$seconds" '
      NR == FNR { ns[$1] = $3; cs[$1] = $4; next }
      { dns += $3 - ns[$1]; dcs += $4 - cs[$1]; n++ }
      END { printf "%.3f %.1f %d\n", dns / (s * 1e7), dcs / s, n }' "$work/t0" "$work/t1")
    cpu[$label]+="$pct "; wakes[$label]+="$rate "; nthreads[$label]+="$count "
    echo "$label round $round: CPU ${pct} %, ${rate} wake-ups/s, ${count} threads (load average ${load})"
    if [ "${DETAIL:-0}" = 1 ]; then
      awk -v s="$seconds" 'NR == FNR { cs[$1] = $4; ns[$1] = $3; next }
        { d = ($4 - cs[$1]) / s; if (d > 0) printf "    tid %s %-16s %6.2f wake-ups/s %8.3f ms CPU\n", $1, $2, d, ($3 - ns[$1]) / 1e6 }' \
        "$work/t0" "$work/t1" | sort -k4 -nr
    fi
  done
done

echo "median over $rounds rounds of ${seconds} s, signed in, 20 rows, nothing happening:"
printf '%-10s %10s %14s %8s\n' client "CPU %" "wake-ups/s" threads
for client in "${clients[@]}"; do
  label=${client%%=*}
  # shellcheck disable=SC2086
  printf '%-10s %10s %14s %8s\n' "$label" "$(median ${cpu[$label]})" "$(median ${wakes[$label]})" \
    "$(median ${nthreads[$label]})"
done

#!/usr/bin/env bash
# Workspace benchmarks against vendor-sim on loopback, on an Xvfb display:
#  - workspace_bench: list option click -> 20 rows painted, the same drawn from
#    an answer already received, detail button -> detail page painted
#    (median and p99 over RUNS clicks, default 50);
#  - start -> main window painted with automatic login, and resident memory
#    with the main window showing a page of 20 rows (STARTS runs, default 5).
# Usage: bench/workspace.sh   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
starts=${STARTS:-5}

if [ "${QV_BENCH_INSIDE:-}" != "1" ]; then
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target quorvin-pos vendor-sim workspace_bench >/dev/null
  QV_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0"
fi

bin=$(realpath "$build/bin")
"$bin/workspace_bench"

# The client in a directory of its own, so its database and log are fresh.
dir=$(mktemp -d /tmp/qv-bench-start-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
cp -r "$bin/quorvin-pos" "$bin/skin" "$bin/music" "$dir/"
export XDG_DATA_HOME=$dir/userdata no_proxy=127.0.0.1
mkfifo "$dir/sim-in"
"$bin/vendor-sim" <"$dir/sim-in" >"$dir/sim.log" 2>&1 &
pids+=($!)
sleep 100000 >"$dir/sim-in" &
pids+=($!)
for _ in $(seq 100); do grep -q '^ca_file=' "$dir/sim.log" && break; sleep 0.1; done
value() { sed -n "s/^$1=//p" "$dir/sim.log" | head -n1; }
export QV_OLD_BASE_URL=$(value https_base_url) QV_NEW_BASE_URL=$(value https_base_url)
export QV_CA_BUNDLE=$(value ca_file) QV_PUSH_HOST=127.0.0.1 QV_PUSH_PORT=$(value push_port)

log="$dir/log/pos.log"
count() { local n; n=$(grep -c "$1" "$log" 2>/dev/null) || true; echo "${n:-0}"; }
wait_for() {  # text, count before, pid
  until [ "$(count "$1")" -gt "${2:-0}" ]; do
    kill -0 "$3" 2>/dev/null || { echo "the client ended before: $1" >&2; exit 1; }
    sleep 0.002
  done
}

# First start: sign in by hand once, with automatic login left on.
"$dir/quorvin-pos" >/dev/null 2>&1 &
pid=$!
wait_for "login window shown" 0 "$pid"
window=$(xdotool search --sync --name '^Quorvin收银软件登录$' | head -n1)
xdotool mousemove --window "$window" 200 200 click 1 && xdotool type shop01
xdotool mousemove --window "$window" 200 257 click 1 && xdotool type 123456
xdotool key Return
wait_for "main window shown" 0 "$pid"
kill "$pid"; wait "$pid" 2>/dev/null || true

times=(); rss=()
for run in $(seq 1 "$starts"); do
  before=$(count "main window shown")
  start=$(date +%s%N)
  "$dir/quorvin-pos" >/dev/null 2>&1 &
  pid=$!
  wait_for "main window shown" "$before" "$pid"
  end=$(date +%s%N)
  sleep 1.5
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms"); rss+=("$kb")
  echo "start $run: main window painted after ${ms} ms, RSS with 20 rows ${kb} KiB"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median: start -> main window (automatic login) $(median "${times[@]}") ms, RSS $(median "${rss[@]}") KiB"

# Sourced by the benches that run the real client against vendor-sim with
# its printers emulated by escpos-view: the receipt printer on a FIFO, one
# kitchen printer on 127.0.0.2:9100. Expects $build (the build directory).
#
#   world_enter ARGS...        outside a display: builds the client and the
#                              tools in $build and runs the calling script
#                              again, with ARGS, under Xvfb at 1366x768;
#                              inside: sets $bin
#   world_session NAME         $work, a fresh scratch directory; openbox on the
#                              display when installed; all stopped and removed
#                              on exit
#   world_start                start vendor-sim and the two printers
#   client_copy NAME EXE       a folder of its own for the client EXE, with one
#                              kitchen printer; prints the folder
#   client_prepare NAME EXE    the same, signed in once by hand with automatic
#                              login left on
#   client_log DIR             the client's log in that folder
#   wait_log LOG TEXT N PID    until TEXT shows more than N times in LOG
#   log_count LOG TEXT
#   median N...

world_enter() {
  if [ "${QV_BENCH_INSIDE:-}" != "1" ]; then
    bash scripts/install-deps.sh
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --target quorvin-pos vendor-sim escpos-view >/dev/null
    QV_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" "$@"
  fi
  bin=$(realpath "$build/bin")
}

world_pids=()
world_wm=
world_session() {
  work=$(mktemp -d "/tmp/qv-bench-$1-XXXXXX")
  trap world_cleanup EXIT
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    world_wm=$!
    sleep 0.5
  fi
}
world_cleanup() {
  [ -n "$world_wm" ] && kill "$world_wm" 2>/dev/null
  world_stop
  rm -rf "$work"
}
world_stop() {
  for pid in "${world_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

world_start() {
  mkfifo "$work/sim-in"
  "$bin/vendor-sim" <"$work/sim-in" >"$work/sim.log" 2>&1 &
  world_pids+=($!)
  sleep 100000 >"$work/sim-in" &
  world_pids+=($!)
  for _ in $(seq 100); do grep -qs '^ca_file=' "$work/sim.log" && break; sleep 0.1; done
  local base
  base=$(sed -n 's/^https_base_url=//p' "$work/sim.log" | head -n1)
  export QV_OLD_BASE_URL=$base QV_NEW_BASE_URL=$base
  export QV_CA_BUNDLE=$(sed -n 's/^ca_file=//p' "$work/sim.log" | head -n1)
  export QV_PUSH_HOST=127.0.0.1 QV_PUSH_PORT=$(sed -n 's/^push_port=//p' "$work/sim.log" | head -n1)
  export no_proxy=127.0.0.1
  mkdir -p "$work/sysfs/lp0" "$work/dev" "$work/receipts" "$work/kitchen"
  export QV_USB_SYSFS_ROOT=$work/sysfs QV_USB_DEV_DIR=$work/dev
  "$bin/escpos-view" fifo "$work/dev/lp0" --out "$work/receipts" >"$work/receipts.log" 2>&1 &
  world_pids+=($!)
  "$bin/escpos-view" listen 127.0.0.2:9100 --out "$work/kitchen" >"$work/kitchen.log" 2>&1 &
  world_pids+=($!)
  for _ in $(seq 100); do [ -p "$work/dev/lp0" ] && break; sleep 0.05; done
}

log_count() { local n; n=$(grep -c "$2" "$1" 2>/dev/null) || true; echo "${n:-0}"; }

wait_log() {
  until [ "$(log_count "$1" "$2")" -gt "${3:-0}" ]; do
    kill -0 "$4" 2>/dev/null || { echo "the client ended before: $2" >&2; return 1; }
    sleep 0.002
  done
}

client_log() { echo "$1/log/pos.log"; }

client_copy() {
  local dir=$work/$1 exe=$2
  mkdir -p "$dir/db"
  cp "$exe" "$dir/quorvin-pos"
  cp -r "$bin/skin" "$bin/music" "$dir/"
  sqlite3 "$dir/db/pos.db" <<'SQL'
CREATE TABLE IF NOT EXISTS pos_chufang_printer(id         INTEGER          PRIMARY KEY AUTOINCREMENT,date       CHAR(100)        NOT NULL,name       CHAR(100)        NOT NULL,ip         CHAR(100)        NOT NULL,guige      CHAR(100)        NOT NULL,fendan     CHAR(100)        NOT NULL,fenlei     CHAR(100)        NOT NULL,fenlei_ids CHAR(2000)              );
INSERT INTO pos_chufang_printer(date, name, ip, guige, fendan, fenlei, fenlei_ids)
  VALUES (strftime('%s','now'), '厨房', '127.0.0.2', '80', '0', '0', '');
SQL
  echo "$dir"
}

client_prepare() {
  local dir pid window
  dir=$(client_copy "$1" "$2")
  XDG_DATA_HOME=$dir/userdata "$dir/quorvin-pos" >/dev/null 2>&1 &
  pid=$!
  wait_log "$dir/log/pos.log" "login window shown" 0 "$pid" >&2
  window=$(xdotool search --sync --name '^Quorvin收银软件登录$' | head -n1)
  xdotool mousemove --window "$window" 200 200 click 1 && xdotool type shop01
  xdotool mousemove --window "$window" 200 257 click 1 && xdotool type 123456
  xdotool key Return
  wait_log "$dir/log/pos.log" "main window shown" 0 "$pid" >&2
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$dir"
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

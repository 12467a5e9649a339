#!/usr/bin/env bash
# The client and its workspace against a local stand-in for the vendor (vendor-sim), with
# escpos-view as the USB receipt printer (a FIFO) and as a kitchen printer on a
# free port of 127.0.0.2. Type vendor-sim commands here ("push" places and pushes a
# new order); receipts and tickets land in the demo directory as text and PNG.
# The directory is removed on exit unless the demo runs with --keep.
# vendor-sim keeps its connections, as the vendor's servers do, and numbers new
# orders from the current time: the client's journal (build/bin/db) knows the
# orders of earlier demos, and each new one still rings and prints.
set -euo pipefail
keep=0
[ "${1:-}" = --keep ] && keep=1
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target quorvin-pos vendor-sim escpos-view

demo=$(mktemp -d /tmp/quorvin-demo-XXXXXX)
pids=()
cleanup() {
  exec 3>&- || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ "$keep" = 1 ]; then echo "Demo directory kept: $demo"; else rm -rf "$demo"; fi
}
trap cleanup EXIT

mkfifo "$demo/sim-in"
"$dir/bin/vendor-sim" --order-numbers-from-time <"$demo/sim-in" >"$demo/vendor-sim.log" 2>&1 &
pids+=($!)
exec 3>"$demo/sim-in"
for _ in $(seq 100); do grep -q '^ca_file=' "$demo/vendor-sim.log" && break; sleep 0.1; done
value() { sed -n "s/^$1=//p" "$demo/vendor-sim.log" | head -n1; }
base_url=$(value https_base_url)
push_port=$(value push_port)
ca_file=$(value ca_file)

mkdir -p "$demo/sysfs/lp0" "$demo/dev" "$demo/receipts" "$demo/kitchen"
"$dir/bin/escpos-view" fifo "$demo/dev/lp0" --out "$demo/receipts" --png --width 58 >"$demo/receipts.log" 2>&1 &
pids+=($!)
"$dir/bin/escpos-view" listen 127.0.0.2:0 --out "$demo/kitchen" --png --width 80 >"$demo/kitchen.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^listening on ' "$demo/kitchen.log" && break; sleep 0.1; done
kitchen=$(sed -n 's/^listening on //p' "$demo/kitchen.log" | head -n1)
[ -n "$kitchen" ] || { echo "the kitchen printer emulator did not start:" >&2; cat "$demo/kitchen.log" >&2; exit 1; }

# The demo's kitchen printer, on this run's address (earlier demos' addresses are gone).
mkdir -p "$dir/bin/db"
sqlite3 "$dir/bin/db/pos.db" <<SQL
CREATE TABLE IF NOT EXISTS pos_chufang_printer(id         INTEGER          PRIMARY KEY AUTOINCREMENT,date       CHAR(100)        NOT NULL,name       CHAR(100)        NOT NULL,ip         CHAR(100)        NOT NULL,guige      CHAR(100)        NOT NULL,fendan     CHAR(100)        NOT NULL,fenlei     CHAR(100)        NOT NULL,fenlei_ids CHAR(2000)              );
DELETE FROM pos_chufang_printer WHERE name = '演示厨房';
INSERT INTO pos_chufang_printer(date, name, ip, guige, fendan, fenlei, fenlei_ids)
  VALUES (strftime('%s','now'), '演示厨房', '$kitchen', '80', '0', '0', '');
SQL

export QV_OLD_BASE_URL=$base_url QV_NEW_BASE_URL=$base_url QV_CA_BUNDLE=$ca_file
export QV_PUSH_HOST=127.0.0.1 QV_PUSH_PORT=$push_port
export QV_USB_SYSFS_ROOT=$demo/sysfs QV_USB_DEV_DIR=$demo/dev
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  Xvfb -displayfd 4 -screen 0 1366x768x24 4>"$demo/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$demo/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$demo/display")
fi
"$dir/bin/quorvin-pos" &
client=$!
pids+=($client)

cat <<TEXT
Demo directory: $demo (removed on exit; keep it with scripts/demo.sh --keep)
  kitchen printer: $kitchen   vendor-sim keeps connections ("connections close" closes each after its answer)
  receipts: $demo/receipts   kitchen tickets: $demo/kitchen   client log: $dir/bin/log/pos.log
Sign in as shop01 / 123456: the workspace opens maximised on the new orders.
All seven lists hold orders of the demo shop (the new list three pages); the
row and detail buttons confirm, finish, fail, agree to or refuse a refund on
vendor-sim, which moves the order to its next list; 打印 reprints.
Then type vendor-sim commands, one a line:
  push [N]   place and push N new orders      drop    close the push connection
  requests   list the API calls received       quit    end the demo
  connections keep|close   keep connections open, or close each after its answer
TEXT
while kill -0 "$client" 2>/dev/null && IFS= read -r line; do
  [ "$line" = quit ] && break
  echo "$line" >&3
  sleep 0.3
  tail -n +1 "$demo/vendor-sim.log" | tail -n 5
done

#!/usr/bin/env bash
# A kitchen printer that answers its status requests but closes every
# connection after 300 bytes of ticket for 15 s (cutting_printer.py on
# 127.0.35.3:9100) while 3 orders come 4 s apart, the client pausing a
# failing printer as a shop does: prints every connection the printer saw
# (at most 3 pieces per order, then one whole copy marked 补打) and the
# client's pauses.
# Usage: bench/drills/printer_cut_mid_job.sh   (BIN: the build's bin, default build/bin)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
bin=$(realpath "${BIN:-build/bin}")
work=$(mktemp -d /tmp/qv-drill-XXXXXX)
client=$work/client; mkdir -p "$client"
mkfifo "$work/sim-in"
"$bin/vendor-sim" <"$work/sim-in" >"$work/sim.log" 2>&1 & sim=$!
sleep 100000 >"$work/sim-in" & hold=$!
for _ in $(seq 100); do grep -qs '^ca_file=' "$work/sim.log" && break; sleep 0.1; done
base=$(sed -n 's/^https_base_url=//p' "$work/sim.log" | head -n1)
export QV_OLD_BASE_URL=$base QV_NEW_BASE_URL=$base no_proxy=127.0.0.1
export QV_CA_BUNDLE=$(sed -n 's/^ca_file=//p' "$work/sim.log" | head -n1)
export QV_PUSH_HOST=127.0.0.1 QV_PUSH_PORT=$(sed -n 's/^push_port=//p' "$work/sim.log" | head -n1)
export QV_DRILL_USER=shop01 QV_DRILL_PASSWORD=123456 QV_DRILL_PRINT_PAUSES=1
mkdir -p "$work/sysfs/lp0" "$work/dev" "$work/receipts"
export QV_USB_SYSFS_ROOT=$work/sysfs QV_USB_DEV_DIR=$work/dev
"$bin/escpos-view" fifo "$work/dev/lp0" --out "$work/receipts" >"$work/receipts.log" 2>&1 & usb=$!
python3 "$here/cutting_printer.py" "$work/kitchen.txt" & kit=$!
for _ in $(seq 100); do [ -p "$work/dev/lp0" ] && break; sleep 0.05; done
sleep 0.5
"$bin/dispatch-driver" "$client" 127.0.35.3 9100 >"$work/driver.out" 2>&1 & driver=$!
sleep 2
for i in 1 2 3; do echo "push 1" >"$work/sim-in"; sleep 4; done
sleep ${WAIT:-55}
kill -TERM $driver; wait $driver
cat "$work/kitchen.txt"
grep -E "chufang|厨房|retry in" "$client/log/pos.log" | grep -E "retry in|resumed" | sed 's/^.*\] - //' | head -20
kill $usb $kit $hold $sim 2>/dev/null; wait 2>/dev/null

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
source "$here/drill_start.sh"
client=$work/client; mkdir -p "$client"
export QV_DRILL_PRINT_PAUSES=1
python3 "$here/cutting_printer.py" "$work/kitchen.txt" & kit=$!
sleep 0.5
"$bin/dispatch-driver" "$client" 127.0.35.3 9100 >"$work/driver.out" 2>&1 & driver=$!
sleep 2
for i in 1 2 3; do echo "push 1" >"$work/sim-in"; sleep 4; done
sleep ${WAIT:-55}
kill -TERM $driver; wait $driver
cat "$work/kitchen.txt"
grep -E "chufang|厨房|retry in" "$client/log/pos.log" | grep -E "retry in|resumed" | sed 's/^.*\] - //' | head -20
kill $usb $kit $hold $sim 2>/dev/null; wait 2>/dev/null

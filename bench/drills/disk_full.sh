#!/usr/bin/env bash
# Disk full + clean exit + freed + restart: the client's folder on SMALL_FS
# (a small file system of its own), filled while 5 orders come; the client
# ends by SIGTERM, the filler goes, the client starts again. Prints the
# receipts and tickets during the outage and after the restart (no more may
# come unmarked) and the journal's lines about the disk.
# Usage: SMALL_FS=DIR bench/drills/disk_full.sh   (BIN: the build's bin, default build/bin)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
small=${SMALL_FS:?a small file system to fill, e.g. mount -t tmpfs -o size=6m tmpfs DIR}
client=$small/client
rm -rf "$client" "$small/filler"; mkdir -p "$client"
source "$here/drill_start.sh"
export QV_DRILL_AUTOCONFIRM=1
"$bin/escpos-view" listen 127.0.35.2:9100 --out "$work/kitchen" >"$work/kitchen.log" 2>&1 & kit=$!
start_driver() { "$bin/dispatch-driver" "$client" 127.0.35.2 9100 >"$work/driver.out" 2>&1 & driver=$!; }
start_driver
for _ in $(seq 200); do grep -qs "push link\|login" "$client/log/pos.log" && break; sleep 0.05; done
sleep 1
# The disk fills.
dd if=/dev/zero of="$small/filler" bs=64k >/dev/null 2>&1
df -h "$small" | tail -1
echo "push 5" >"$work/sim-in"
for _ in $(seq 400); do [ "$(ls "$work/kitchen" | wc -l)" -ge 5 ] && [ "$(ls "$work/receipts" | wc -l)" -ge 5 ] && break; sleep 0.05; done
sleep 1
echo "during the outage: receipts $(ls "$work/receipts" | wc -l), tickets $(ls "$work/kitchen" | wc -l)"
kill -TERM $driver; wait $driver; echo "clean exit: $?"
rm -f "$small/filler"
start_driver
sleep 6
kill -TERM $driver; wait $driver
echo "after the restart: receipts $(ls "$work/receipts" | wc -l), tickets $(ls "$work/kitchen" | wc -l)"
grep -c "补打" "$work"/receipts/*.txt "$work"/kitchen/*.txt 2>/dev/null | grep -v ":0" | wc -l | sed 's/^/marked copies: /'
grep -E "disk is full|reserve|took .* job|recovered after a full disk|missed order recovered|write failed" "$client/log/pos.log" | sed 's/^.*\] - //' | sort | uniq -c
ls "$work/receipts" | head -3
kill $usb $kit $hold $sim 2>/dev/null; wait 2>/dev/null
echo "work: $work"

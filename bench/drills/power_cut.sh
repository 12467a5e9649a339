#!/usr/bin/env bash
# The power-cut imitation: the client (under strace) killed with SIGKILL in
# the middle of a burst of ORDERS (default 20), the journal's WAL cut back to
# the end of the last write before its last sync and its index removed, as a
# power cut would leave them; then a restart. Prints, per printer, the orders
# on paper, the copies, the marked ones and the unmarked duplicates.
# Usage: bench/drills/power_cut.sh   (BIN: the build's bin, default build/bin)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
source "$here/drill_start.sh"
client=$work/client; mkdir -p "$client"
export QV_DRILL_AUTOCONFIRM=1
"$bin/escpos-view" listen 127.0.35.4:9100 --out "$work/kitchen" >"$work/kitchen.log" 2>&1 & kit=$!
strace -f -qq -e trace=openat,pwrite64,fdatasync,fsync -o "$work/trace.txt" "$bin/dispatch-driver" "$client" 127.0.35.4 9100 >"$work/driver.out" 2>&1 & driver=$!
for _ in $(seq 200); do grep -qs "missed order recovery done" "$client/log/pos.log" && break; sleep 0.05; done
echo "push ${ORDERS:-20}" >"$work/sim-in"
until [ "$(ls "$work/kitchen"/*.txt 2>/dev/null | wc -l)" -ge "${CUT_AFTER:-6}" ]; do sleep 0.002; done
kill -9 "$(pgrep -P $driver)"; wait $driver 2>/dev/null
python3 - "$work/trace.txt" "$client/db/pos.db-wal" <<'PY'
import os, re, sys
fds, synced, end, opening = {}, 0, 0, set()
for line in open(sys.argv[1]):
    pid = line.split()[0]
    m = re.search(r'openat\(.*"([^"]*pos\.db-wal)".* = (\d+)', line)
    if m: fds[m.group(2)] = True; continue
    if re.search(r'openat\(.*"[^"]*pos\.db-wal".*<unfinished', line): opening.add(pid); continue
    m = re.search(r'<\.\.\. openat resumed>.* = (\d+)', line)
    if m and pid in opening: fds[m.group(1)] = True; opening.discard(pid); continue
    m = re.search(r'pwrite64\((\d+), .*, (\d+), (\d+)(\)| <unfinished)', line)
    if m and m.group(1) in fds: end = max(end, int(m.group(2)) + int(m.group(3))); continue
    m = re.search(r'(fdatasync|fsync)\((\d+)', line)
    if m and m.group(2) in fds: synced = end
size = os.path.getsize(sys.argv[2])
print("wal %d bytes, synced %d: cut %d" % (size, synced, max(0, size - synced)))
if size > synced: os.truncate(sys.argv[2], synced)
PY
# The WAL's index is memory that is never synced: a power cut loses it.
rm -f "$client/db/pos.db-shm"
"$bin/dispatch-driver" "$client" 127.0.35.4 9100 >"$work/driver2.out" 2>&1 & driver=$!
sleep ${SETTLE:-10}
kill -TERM $driver; wait $driver
python3 - "$work" ${ORDERS:-20} <<'PY'
import glob, re, sys, collections
work, orders = sys.argv[1], int(sys.argv[2])
for printer in ("receipts", "kitchen"):
    copies, marked = collections.Counter(), collections.Counter()
    for f in glob.glob(work + "/" + printer + "/*.txt"):
        text = open(f, encoding="utf-8", errors="replace").read()
        for part in text.split("----- cut -----"):
            nos = re.findall(r"订单号：(\d+)", part)
            if not nos: continue
            copies[nos[-1]] += 1
            if "补打" in part: marked[nos[-1]] += 1
    lost = orders - len(copies)
    unmarked_dups = sum(max(0, (copies[o] - marked[o]) - 1) for o in copies)
    print("%s: %d orders on paper (%d lost), %d copies, %d marked, %d unmarked duplicates" %
          (printer, len(copies), lost, sum(copies.values()), sum(marked.values()), unmarked_dups))
PY
kill $usb $kit $hold $sim 2>/dev/null; wait 2>/dev/null

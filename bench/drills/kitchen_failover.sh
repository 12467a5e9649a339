#!/usr/bin/env bash
# Kitchen printer A refuses every connection (its emulator stopped) while
# its fallback B takes its tickets after 30 s: 3 orders come, A's tickets must
# come out on B headed "转自 热菜" 30–32 s after A's first failure, each once;
# then A is started again, and the next order prints on A, none of the moved
# ones. Prints the measured seconds and each printer's tickets.
# Usage: bench/drills/kitchen_failover.sh   (BIN: the build's bin, default
# build/bin; A_ADDR, B_ADDR: the emulators' addresses, 127.0.40.2 and .3)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
source "$here/drill_start.sh"
a_addr=${A_ADDR:-127.0.40.2}
b_addr=${B_ADDR:-127.0.40.3}
client=$work/client; mkdir -p "$client" "$work/a" "$work/b"
export QV_DRILL_PRINT_PAUSES=1 QV_DRILL_AUTOCONFIRM=1 QV_DRILL_FALLBACK=$b_addr:9100 QV_DRILL_FALLBACK_DELAY=30
"$bin/escpos-view" listen "$a_addr:9100" --out "$work/a" >"$work/a.log" 2>&1 & a=$!
"$bin/escpos-view" listen "$b_addr:9100" --out "$work/b" >"$work/b.log" 2>&1 & b=$!
sleep 0.5
"$bin/dispatch-driver" "$client" "$a_addr" 9100 >"$work/driver.out" 2>&1 & driver=$!
log=$client/log/pos.log
now() { date +%s.%N; }
tickets() { ls "$1"/job-*.txt 2>/dev/null | wc -l; }
moved() { grep -l "转自" "$work/b"/job-*.txt 2>/dev/null | wc -l; }
wait_for() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.05; done; return 1; }
sleep 2

echo "push 1" >"$work/sim-in"
wait_for '[ "$(tickets "$work/a")" -ge 1 ] && [ "$(tickets "$work/b")" -ge 1 ]' 200 || echo "the first order did not print on both"
kill $a; wait $a 2>/dev/null
pushed=$(now)
echo "push 3" >"$work/sim-in"
# A's first failure: the first attempt after the push, seen in the log within 50 ms.
wait_for 'grep -q "print failed.*printer:热菜" "$log"' 200
first_failure=$(now)
wait_for '[ "$(moved)" -ge 3 ]' 1000 || echo "A's tickets did not all come out on B"
printf "A's first failure %.2f s after the push\n" "$(echo "$first_failure - $pushed" | bc)"
for f in "$work/b"/job-*.txt; do
  grep -q "转自" "$f" || continue
  printf '  on B %.2f s after it: %s\n' "$(echo "$(date -r "$f" +%s.%N) - $first_failure" | bc)" "$(grep -m1 订单号 "$f")"
done

"$bin/escpos-view" listen "$a_addr:9100" --out "$work/a2" >"$work/a2.log" 2>&1 & a=$!
wait_for 'grep -q "kitchen printer back" "$log"' 200 || echo "A was not found back"
echo "push 1" >"$work/sim-in"
wait_for '[ "$(tickets "$work/a2")" -ge 1 ]' 200 || echo "the order after A came back did not print on A"
sleep 2
echo "after A came back, A printed $(tickets "$work/a2") ticket(s), $(grep -l "转自" "$work/a2"/job-*.txt 2>/dev/null | wc -l) of them moved ones"
echo "moved tickets on B: $(moved), of $(grep -h 订单号 $(grep -l "转自" "$work/b"/job-*.txt) | sort -u | wc -l) orders"
echo "tickets on A before it stopped: $(tickets "$work/a"), after it came back: $(tickets "$work/a2")"
grep -E "unable to print|ticket moved|printer back" "$log" | sed 's/ \[src.*$//'
kill -TERM $driver; wait $driver
kill $a $b $usb $hold $sim 2>/dev/null; wait 2>/dev/null
rm -rf "$work"

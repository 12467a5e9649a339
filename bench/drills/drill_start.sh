# Sourced by the drills: vendor-sim fed through $work/sim-in, the client's
# environment pointed at it, and the USB receipt printer as escpos-view on a
# FIFO writing to $work/receipts. Sets bin, work, sim, hold and usb.
bin=$(realpath "${BIN:-build/bin}")
work=$(mktemp -d /tmp/qv-drill-XXXXXX)
mkfifo "$work/sim-in"
"$bin/vendor-sim" <"$work/sim-in" >"$work/sim.log" 2>&1 & sim=$!
sleep 100000 >"$work/sim-in" & hold=$!
for _ in $(seq 100); do grep -qs '^ca_file=' "$work/sim.log" && break; sleep 0.1; done
base=$(sed -n 's/^https_base_url=//p' "$work/sim.log" | head -n1)
export QV_OLD_BASE_URL=$base QV_NEW_BASE_URL=$base no_proxy=127.0.0.1
export QV_CA_BUNDLE=$(sed -n 's/^ca_file=//p' "$work/sim.log" | head -n1)
export QV_PUSH_HOST=127.0.0.1 QV_PUSH_PORT=$(sed -n 's/^push_port=//p' "$work/sim.log" | head -n1)
export QV_DRILL_USER=shop01 QV_DRILL_PASSWORD=123456
mkdir -p "$work/sysfs/lp0" "$work/dev" "$work/receipts" "$work/kitchen"
export QV_USB_SYSFS_ROOT=$work/sysfs QV_USB_DEV_DIR=$work/dev
"$bin/escpos-view" fifo "$work/dev/lp0" --out "$work/receipts" >"$work/receipts.log" 2>&1 & usb=$!
for _ in $(seq 100); do [ -p "$work/dev/lp0" ] && break; sleep 0.05; done

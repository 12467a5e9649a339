#!/usr/bin/env bash
# The Debian package end to end on this machine, from a tree where quorvin-pos,
# vendor-sim and escpos-view are already built (no compile here): make the
# package, lintian, install it with apt-get, start the installed client under
# Xvfb with a fresh HOME against vendor-sim, sign in, push an order and find
# its receipt at escpos-view; check that db/ and log/ are in the user's data
# folder and nothing was written under /usr; upgrade to a higher version and
# check the data is untouched and the client starts on it; remove the package
# and check the data stays. The package is purged at the end. Installs into the system: needs root or sudo.
# Usage: scripts/package-check.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
started=$(date +%s%N)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
apt() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "$@" -y -qq -o Dpkg::Use-Pty=0 >/dev/null; }
installed() { dpkg-query -W -f='${Status}' quorvin-pos 2>/dev/null | grep -q "install ok installed"; }
say() { echo "package-check: [$((($(date +%s%N) - started) / 1000000)) ms] $*"; }

if installed; then
  echo "package-check: quorvin-pos is already installed here; remove it first" >&2
  exit 1
fi

work=$(mktemp -d /tmp/quorvin-pkgcheck-XXXXXX)
home=$work/home
data=$home/.local/share/quorvin-pos
log=$data/log/pos.log
pids=()
client=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if dpkg-query -W quorvin-pos >/dev/null 2>&1; then $SUDO dpkg --purge quorvin-pos >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package-check: FAILED: $*" >&2
  [ -f "$log" ] && tail -n 15 "$log" >&2
  exit 1
}
count() { local n; n=$(grep -c "$1" "$log" 2>/dev/null) || true; echo "${n:-0}"; }
wait_for() {  # text, count before, seconds
  local deadline=$(($(date +%s) + $3))
  until [ "$(count "$1")" -gt "$2" ]; do
    [ -n "$client" ] && ! kill -0 "$client" 2>/dev/null && fail "the client ended before: $1"
    [ "$(date +%s)" -lt "$deadline" ] || fail "no \"$1\" within $3 s"
    sleep 0.05
  done
}
start_client() {
  (cd "$home" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" /usr/bin/quorvin-pos >/dev/null 2>&1) &
  client=$!
  pids+=("$client")
}
stop_client() {
  kill "$client" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  client=""
}

version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
deb=$(bash scripts/make-deb.sh "$build" "$work/out" "$version")
say "made $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"
# lintian reads the package while apt-get installs it.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 &
lintian_pid=$!
apt install "$deb" || fail "apt-get install $deb"
[ -x /usr/bin/quorvin-pos ] || fail "no /usr/bin/quorvin-pos after install"
say "installed $version"
marker=$work/installed
touch "$marker"

# vendor-sim, the receipt printer (a FIFO) and a display, all on this machine.
mkdir -p "$home" "$work/sysfs/lp0" "$work/dev" "$work/receipts"
mkfifo "$work/sim-in"
"$build/bin/vendor-sim" <"$work/sim-in" >"$work/sim.log" 2>&1 &
pids+=($!)
exec 3>"$work/sim-in"
for _ in $(seq 100); do grep -q '^ca_file=' "$work/sim.log" && break; sleep 0.1; done
value() { sed -n "s/^$1=//p" "$work/sim.log" | head -n1; }
[ -n "$(value ca_file)" ] || fail "vendor-sim did not start"
"$build/bin/escpos-view" fifo "$work/dev/lp0" --out "$work/receipts" --width 58 >"$work/receipts.log" 2>&1 &
pids+=($!)
Xvfb -displayfd 4 -screen 0 1366x768x24 4>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") no_proxy=127.0.0.1
export QV_OLD_BASE_URL=$(value https_base_url) QV_NEW_BASE_URL=$(value https_base_url)
export QV_CA_BUNDLE=$(value ca_file) QV_PUSH_HOST=127.0.0.1 QV_PUSH_PORT=$(value push_port)
export QV_USB_SYSFS_ROOT=$work/sysfs QV_USB_DEV_DIR=$work/dev
# The check's client stays off the machine's network: no system bus, no announcement.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/qv-check-has-no-system-bus

start_client
wait_for "login window shown" 0 20
window=$(xdotool search --sync --name '^Quorvin收银软件登录$' | head -n1)
xdotool mousemove --window "$window" 200 200 click 1 && xdotool type shop01
xdotool mousemove --window "$window" 200 257 click 1 && xdotool type 123456
xdotool key Return
wait_for "main window shown" 0 20
say "installed client: login window, signed in"
echo push >&3
for _ in $(seq 300); do [ -s "$work/receipts/job-1.txt" ] && break; sleep 0.05; done
[ -s "$work/receipts/job-1.txt" ] || fail "no receipt at escpos-view within 15 s of the push"
say "pushed order printed: $(grep -c . "$work/receipts/job-1.txt") receipt lines"
stop_client

[ -s "$data/db/pos.db" ] || fail "no $data/db/pos.db"
[ -s "$log" ] || fail "no $log"
[ "$(stat -c %a "$data/db")" = 700 ] && [ "$(stat -c %a "$data/log")" = 700 ] || fail "db/ or log/ readable by others"
grep -qx 'Exec="/usr/bin/quorvin-pos"' "$home/.config/autostart/quorvin-pos.desktop" ||
  fail "the autostart entry does not start /usr/bin/quorvin-pos"
written=$(find /usr -newer "$marker" -not -type d 2>/dev/null | head -n 5)
[ -z "$written" ] || fail "the client wrote under /usr: $written"
say "db/ and log/ (private) under ~/.local/share/quorvin-pos, nothing new under /usr; autostart runs /usr/bin/quorvin-pos"

if ! wait "$lintian_pid"; then
  grep -v "root privileges" "$work/lintian.txt" >&2
  fail "lintian reports errors"
fi
grep -v "root privileges" "$work/lintian.txt" || true
say "lintian: no errors"

# The upgrade keeps every setting, account, printer and journal entry.
sqlite3 "$data/db/pos.db" "INSERT INTO pos_chufang_printer(date, name, ip, guige, fendan, fenlei, fenlei_ids)
  VALUES ('1700000000', '后厨', '127.0.0.2', '80', '0', '0', '')"
before=$(sqlite3 "$data/db/pos.db" .dump | sha256sum)
journal=$(sqlite3 "$data/db/pos.db" "SELECT count(*) FROM pos_print_journal")
[ "$journal" -gt 0 ] || fail "the print journal is empty after a printed order"
# The same package under a higher version: repacking is quicker than making it again.
newer=$version+check1
deb2=$work/out/quorvin-pos_${newer}_$(dpkg --print-architecture).deb
dpkg-deb -R "$deb" "$work/repack"
sed -i "s/^Version: .*/Version: $newer/" "$work/repack/DEBIAN/control"
dpkg-deb --root-owner-group -Zgzip --build "$work/repack" "$deb2" >/dev/null
$SUDO dpkg -i "$deb2" >/dev/null || fail "installing $newer over $version"
[ "$(dpkg-query -W -f='${Version}' quorvin-pos)" = "$newer" ] || fail "not upgraded to $newer"
[ "$(sqlite3 "$data/db/pos.db" .dump | sha256sum)" = "$before" ] || fail "the upgrade changed the database"
shown=$(count "window shown")
start_client
wait_for "window shown" "$shown" 20
stop_client
[ "$(sqlite3 "$data/db/pos.db" "SELECT count(*) FROM pos_chufang_printer WHERE ip = '127.0.0.2'")" = 1 ] ||
  fail "the kitchen printer is gone after the upgrade"
[ "$(sqlite3 "$data/db/pos.db" "SELECT count(*) FROM pos_print_journal")" -ge "$journal" ] ||
  fail "journal entries are gone after the upgrade"
[ "$(sqlite3 "$data/db/pos.db" "SELECT count(*) FROM pos_user WHERE username = 'shop01'")" = 1 ] ||
  fail "the remembered account is gone after the upgrade"
say "upgraded to $newer: settings, account, printer and journal kept; the client starts on them"

$SUDO dpkg -r quorvin-pos >/dev/null || fail "removing quorvin-pos"
[ ! -e /usr/bin/quorvin-pos ] && [ ! -e /usr/share/quorvin-pos ] || fail "files left under /usr after removal"
[ -s "$data/db/pos.db" ] && [ -s "$log" ] || fail "the removal took the user's data"
say "removed: program gone, the user's data kept"
say "passed in $((($(date +%s%N) - started) / 1000000)) ms"

#!/bin/sh
# Runs a command as one host of a test network: inside a network namespace
# already made (ip netns exec) and a UTS namespace of its own, named HOST-NAME,
# with a private /run holding its own system bus and mDNS daemon. Usage: counter_peer.sh HOST-NAME INTERFACE COMMAND...
# The daemons end when the command ends.
set -e
# The host's own bus, not whatever the caller was told to use.
unset DBUS_SYSTEM_BUS_ADDRESS
host=$1
iface=$2
shift 2
hostname "$host"
mount -t tmpfs tmpfs /run
mkdir -p /run/dbus /run/avahi-daemon
conf=/run/avahi-daemon.conf
printf '[server]\nhost-name=%s\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=%s\nenable-dbus=yes\nratelimit-burst=1000\n[publish]\npublish-workstation=no\npublish-hinfo=no\n' \
  "$host" "$iface" >"$conf"
dbus-daemon --system --nofork --nopidfile 2>/run/dbus.log &
bus=$!
i=0
while [ ! -S /run/dbus/system_bus_socket ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
avahi-daemon --no-chroot --no-rlimits -f "$conf" >/run/avahi-daemon.log 2>&1 &
mdns=$!
i=0
while ! avahi-browse --all --terminate --parsable >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
set +e
"$@"
rc=$?
kill $mdns $bus
wait
exit $rc

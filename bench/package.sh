#!/usr/bin/env bash
# The Debian package: time to make it from a built tree, its size installed,
# and start -> login window shown of the installed client beside the client
# run from the build folder (RUNS starts each, default 7, interleaved, on one
# Xvfb server; medians). Installs the package into the system for the run and
# purges it afterwards: needs root or sudo, and skips when it is installed already.
# Usage: bench/package.sh   (BUILD_DIR chooses the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-7}
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
apt() { $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "$@" -y -qq -o Dpkg::Use-Pty=0 >/dev/null; }

if [ "${QV_BENCH_INSIDE:-}" != "1" ]; then
  if dpkg-query -W -f='${Status}' quorvin-pos 2>/dev/null | grep -q "install ok installed"; then
    echo "bench/package.sh: quorvin-pos is installed on this machine already; skipped"
    exit 0
  fi
  bash scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target quorvin-pos >/dev/null
  QV_BENCH_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0"
fi

work=$(mktemp -d /tmp/qv-bench-package-XXXXXX)
trap 'apt purge quorvin-pos || true; rm -rf "$work"' EXIT

start=$(date +%s%N)
deb=$(bash scripts/make-deb.sh "$build" "$work")
make_ms=$(( ($(date +%s%N) - start) / 1000000 ))
apt install "$deb"
installed_kib=$(dpkg-query -W -f='${Installed-Size}' quorvin-pos)
echo "package: made in ${make_ms} ms, $(du -k "$deb" | cut -f1) KiB, installed ${installed_kib} KiB"

# The build-folder copy in a folder of its own, so its database and log are fresh.
mkdir -p "$work/portable" "$work/home"
cp -r "$build/bin/quorvin-pos" "$build/bin/skin" "$build/bin/music" "$work/portable/"

login_ms() {  # executable, its log file
  local before start pid
  count() { local n; n=$(grep -c "login window shown" "$2" 2>/dev/null) || true; echo "${n:-0}"; }
  before=$(count "$1" "$2")
  start=$(date +%s%N)
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" "$1" >/dev/null 2>&1 &
  pid=$!
  until [ "$(count "$1" "$2")" -gt "$before" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended before showing its login window" >&2; exit 1; }
    sleep 0.002
  done
  echo $(( ($(date +%s%N) - start) / 1000000 ))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

installed=(); portable=()
for run in $(seq 1 "$runs"); do
  a=$(login_ms /usr/bin/quorvin-pos "$work/home/.local/share/quorvin-pos/log/pos.log")
  b=$(login_ms "$work/portable/quorvin-pos" "$work/portable/log/pos.log")
  installed+=("$a"); portable+=("$b")
  echo "run $run: login window shown after ${a} ms installed, ${b} ms from the build folder"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median: start -> login window $(median "${installed[@]}") ms installed, $(median "${portable[@]}") ms from the build folder"

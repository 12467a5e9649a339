#!/usr/bin/env bash
# The print engine from push to paper at 1, 5 and 20 kitchen printers, the
# syncs per order counted by strace, and RATE orders a second for FLOOD_SECONDS
# seconds with the push link's flood bound lifted (bench/engine_paper.cpp).
# The latencies come from runs without strace; the syncs from the same
# stretch run again under it.
# OLD_BUILD=DIR: the build directory of another checkout that has this bench
# (an older engine, say), run in turn with this one, figure by figure.
# Usage: bench/engine_paper.sh   (BUILD_DIR: this build, default build-release;
#        RATE 500, FLOOD_SECONDS 10, KITCHENS "1 5 20")
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build-release}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target engine_paper >/dev/null
builds=("$dir")
if [ -n "${OLD_BUILD:-}" ]; then builds=("$OLD_BUILD" "$dir"); fi

# Syncs between the bench's begin and end marks, per order.
syncs_per_order() {
  python3 - "$1" "$2" <<'PY'
import re, sys
inside, syncs = False, 0
for line in open(sys.argv[1]):
    if "qv-engine-mark-begin" in line: inside = True
    elif "qv-engine-mark-end" in line: inside = False
    elif inside and re.search(r"\b(fdatasync|fsync)\(", line) and "resumed" not in line: syncs += 1
print("%d syncs, %.2f per order" % (syncs, syncs / float(sys.argv[2])))
PY
}

for kitchens in ${KITCHENS:-1 5 20}; do
  for build in "${builds[@]}"; do
    echo "[$build] $("$build/bin/engine_paper" "$kitchens")"
    trace=$(mktemp)
    strace -f -qq -e trace=fdatasync,fsync,mkdir -o "$trace" "$build/bin/engine_paper" "$kitchens" >/dev/null
    echo "[$build]   under strace: $(syncs_per_order "$trace" 50)"
    rm -f "$trace"
  done
done
for build in "${builds[@]}"; do
  echo "[$build] $("$build/bin/engine_paper" 1 --flood "${RATE:-500}" "${FLOOD_SECONDS:-10}")"
done

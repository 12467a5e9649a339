#!/usr/bin/env bash
# Checks the include graph of src/ (scripts/check-includes.py), then builds
# and runs the whole test suite in three trees:
#  - build-release: the optimised build (gcc, -O2, no debug info) of everything
#    that ships, running what depends on optimisation (the program's start,
#    benchmark smoke runs, the most simulated shop days); its tools and
#    benchmarks are only smoke-run and are built at -O0;
#  - build-asan: every test under AddressSanitizer + UBSan;
#  - build-tsan: the threaded suites under ThreadSanitizer.
# The sanitizer trees are built with clang, which builds them in less than half
# of gcc's time; test code and test tools in them are built at -O0.
# Prints how long each phase took and keeps each tree's .ninja_log in logs/;
# the slowest steps of a tree:
#   awk 'NR>1 {print $2-$1, $4}' logs/build-asan.ninja_log | sort -rn | head
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
mkdir -p logs
timings=()
report() {
  [ ${#timings[@]} -eq 0 ] && return
  echo "== phase times"
  printf '%s\n' "${timings[@]}"
}
package_pid=""
whole_pid=""
finish() {
  # A failed build must not leave the package check installing behind it,
  # nor the whole-program runs.
  for pid in $package_pid $whole_pid; do
    pkill -TERM -P "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  report
}
trap finish EXIT

# phase NAME COMMAND...: runs the command and records its wall time.
phase() {
  local name=$1
  shift
  local start=$SECONDS
  echo "== $name"
  "$@"
  timings+=("$(printf '%-12s %4d s' "$name" $((SECONDS - start)))")
}

build_tree() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  local status=0
  cmake --build "$dir" -j "$jobs" || status=$?
  cp "$dir/.ninja_log" "logs/$dir.ninja_log" 2>/dev/null || true
  return $status
}

# Most tests wait on sockets, windows and timers rather than compute: three
# per core keep the cores busy.
run_suite() {
  ctest --test-dir "$1" --output-on-failure -j $((jobs * 3))
}

total_start=$SECONDS

# The include graph first: a loop, an upward include or a system header
# outside platform/os, or Qt in the toolkit's control model, fails in a
# second, before any build.
phase includes python3 scripts/check-includes.py

phase build build_tree build-release -DCMAKE_BUILD_TYPE=Release -DQV_TIMING_TESTS_ONLY=ON -DQV_TOOLS_AT_O0=ON
phase test run_suite build-release

# The Debian package made from that tree, installed, used, upgraded and removed.
# It mostly waits on dpkg, apt and the client's windows, so it runs beside the
# next build; its output and time are reported once it is over.
(
  start=$SECONDS
  status=0
  bash scripts/package-check.sh build-release >logs/package-check.log 2>&1 || status=$?
  echo $((SECONDS - start)) >logs/package-check.seconds
  exit $status
) &
package_pid=$!
package_status() {
  local status=0
  wait "$package_pid" || status=$?
  package_pid=""
  echo "== package (beside build-asan)"
  cat logs/package-check.log
  timings+=("$(printf '%-12s %4d s' package "$(cat logs/package-check.seconds)")")
  return $status
}

export CC=clang CXX=clang++
phase build-asan build_tree build-asan -DCMAKE_BUILD_TYPE=Check -DQV_SANITIZE=address -DQV_WITH_BENCH=OFF
package_status
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
phase test-asan run_suite build-asan

# Each test program once more, whole and shuffled, in the tree that holds
# them all: a test that passes only in a process of its own fails here. Its
# programs mostly wait, so it runs beside the next build.
(
  start=$SECONDS
  status=0
  bash scripts/run-whole.sh build-asan >logs/whole.log 2>&1 || status=$?
  echo $((SECONDS - start)) >logs/whole.seconds
  exit $status
) &
whole_pid=$!
unset ASAN_OPTIONS
whole_status() {
  local status=0
  wait "$whole_pid" || status=$?
  whole_pid=""
  echo "== whole programs (beside build-tsan)"
  cat logs/whole.log
  timings+=("$(printf '%-12s %4d s' whole "$(cat logs/whole.seconds)")")
  return $status
}

phase build-tsan build_tree build-tsan -DCMAKE_BUILD_TYPE=Check -DQV_SANITIZE=thread -DQV_WITH_UI=OFF \
  -DQV_WITH_BENCH=OFF -DQV_THREADED_TESTS_ONLY=ON
whole_status
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
phase test-tsan run_suite build-tsan

timings+=("$(printf '%-12s %4d s' total $((SECONDS - total_start)))")

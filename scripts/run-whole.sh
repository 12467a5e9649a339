#!/usr/bin/env bash
# run-whole.sh TREE: runs each test program of TREE whole, as one process,
# in a shuffled order (the seed is printed), all programs side by side:
# ctest runs one test per process and would hide a test that only passes
# after a fresh start. Logs go to logs/whole-<program>.log.
set -uo pipefail
cd "$(dirname "$0")/.."
tree=$1
mkdir -p logs
# As the tests' environment in CMakeLists.txt (QV_TEST_ENV).
export QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/data/screen-1024x768.json"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/ubsan.supp"
seed=$(( (RANDOM % 9999) + 1 ))
echo "whole programs of $tree, shuffled with seed $seed"
pids=()
names=()
for program in "$tree"/bin/test_*; do
  name=$(basename "$program")
  (cd "$tree" && exec "../$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
    >"logs/whole-$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "${names[$i]} failed run whole (seed $seed):"
    grep -E "^\[  FAILED  \]|Failure$" "logs/whole-${names[$i]}.log" | head -20
  fi
done
exit $status

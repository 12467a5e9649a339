#!/usr/bin/env bash
# Builds the fuzz targets as libFuzzer executables with clang in build-fuzz
# and runs each for FUZZ_SECONDS (default 60). New inputs go to
# build-fuzz/fuzz/work/<target>, crashes to build-fuzz/fuzz/artifacts/.
# Usage: fuzz/run.sh [target...]   (default: every target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV_FUZZ=ON -DQV_SANITIZE=address -DQV_WITH_BENCH=OFF >/dev/null
cmake --build "$build" --target qv_fuzz_targets -j "$(nproc)"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < "$build/fuzz/targets.txt"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/ubsan.supp}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}
export QT_QPA_PLATFORM=offscreen

failed=()
for target in "${targets[@]}"; do
  [ -n "$target" ] || continue
  work="$build/fuzz/work/$target"
  artifacts="$build/fuzz/artifacts"
  mkdir -p "$work" "$artifacts"
  case "$target" in
    skin_builder) dict=(-dict="$root/fuzz/dict/xml.dict") ;;
    printed_text | wrap_name | printed_stream | escpos_decoder) dict=() ;;
    *) dict=(-dict="$root/fuzz/dict/json.dict") ;;
  esac
  echo "== $target: ${seconds}s"
  # The first directory takes the new inputs; the seed corpus stays as it is.
  if "$build/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
       "$work" "$root/fuzz/corpus/$target" 2>"$build/fuzz/$target.log"; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: ' "$build/fuzz/$target.log" | tail -3
  else
    failed+=("$target")
    echo "!! $target failed; see $build/fuzz/$target.log and $artifacts/$target-*"
    grep -E 'ERROR|SUMMARY|property failed|runtime error' "$build/fuzz/$target.log" | head -5
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi
echo "no crashes"

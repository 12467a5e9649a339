#!/usr/bin/env bash
# Runs every benchmark: Google Benchmark executables and the scripted harnesses.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=${BUILD_DIR:-build}
export BUILD_DIR=$dir
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"
for script in bench/*.sh; do
  [ "$script" = bench/run.sh ] && continue
  echo "== $script"
  bash "$script"
done
for source in bench/*.cpp; do
  name=$(basename "$source" .cpp)
  [ -x "bench/$name.sh" ] || [ -f "bench/$name.sh" ] && continue
  echo "== $name"
  "$dir/bin/$name"
done

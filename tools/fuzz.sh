#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: tools/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing (apt-get install clang libclang-rt-14-dev)"; exit 1; }
CC=clang CXX=clang++ cmake -S . -B fuzz-build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVENKA_FUZZ=ON >/dev/null
cmake --build fuzz-build -j"$(nproc)"
status=0
for bin in fuzz-build/tools/fuzz/*_fuzz; do
  name=$(basename "$bin")
  corpus=fuzz-build/corpus/$name
  mkdir -p "$corpus"
  echo "== $name: ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" \
      2> "fuzz-build/$name.log"; then
    status=1
    tail -40 "fuzz-build/$name.log"
  fi
  grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "fuzz-build/$name.log" | tail -2 || true
done
exit $status

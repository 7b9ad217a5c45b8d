#!/usr/bin/env bash
# Runs every fuzz harness of fuzz/ for a few seconds (FUZZ_SMOKE_SECONDS, default 3) on a fixed
# seed; fails when one finds a fault. clang 14 comes with scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++-14 >/dev/null 2>&1 || ! command -v clang-14 >/dev/null 2>&1; then
  echo "fuzz-smoke: clang 14 not found (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# One build of every harness first, so that each run below only runs.
build=build/fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP3_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" >/dev/null
fi
names=()
for src in fuzz/fuzz_*.cpp; do
  n=$(basename "$src" .cpp)
  names+=("${n#fuzz_}")
done
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${names[@]/#/fuzz_}" fuzz_seeds >/dev/null

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for name in "${names[@]}"; do
  echo "fuzz-smoke: $name"
  if ! FUZZ_SEED="${FUZZ_SEED:-1}" bash scripts/fuzz.sh "$name" "${FUZZ_SMOKE_SECONDS:-3}" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz-smoke: $name FAILED" >&2
    exit 1
  fi
  tail -n 3 "$log"
done

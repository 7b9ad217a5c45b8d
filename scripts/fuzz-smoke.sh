#!/usr/bin/env bash
# Runs every fuzz harness of fuzz/ for a few seconds (FUZZ_SMOKE_SECONDS, default 3) on a fixed
# seed; fails when one finds a fault. clang 14 comes with scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++-14 >/dev/null 2>&1 || ! command -v clang-14 >/dev/null 2>&1; then
  echo "fuzz-smoke: clang 14 not found (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# One build of the whole tree first, so that each run below only runs; the game, its tools and
# the demo data writer must build and link under clang as well.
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
# Every harness is named in fuzz.sh's help and in the README's paragraph on fuzz.sh.
help=$(bash scripts/fuzz.sh --help)
readme=$(sed -n '/^- `scripts\/fuzz.sh/,/^- /p' README.md)
for name in "${names[@]}"; do
  if ! grep -Eq "^  $name( |$)" <<<"$help" || ! grep -q "\`$name\`" <<<"$readme"; then
    echo "fuzz-smoke: harness $name is missing from the help of scripts/fuzz.sh or from README.md" >&2
    exit 1
  fi
done
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" >/dev/null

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

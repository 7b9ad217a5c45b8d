#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang 14 in build/fuzz and runs one:
#   scripts/fuzz.sh NAME [SECONDS [CORPUS...]]
# NAME is a harness of fuzz/ (fuzz_NAME.cpp). New inputs go to the first CORPUS folder, else to
# build/fuzz/corpus/NAME; CORPUS folders may be given relative to where the script is called.
# The seeds come from the data-format kit; FUZZ_SEED (default 1) fixes the run, so a finding can
# be repeated.
set -euo pipefail

name=${1:?usage: scripts/fuzz.sh NAME [SECONDS [CORPUS...]]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
corpora=()
for dir in "$@"; do
  mkdir -p "$dir"
  corpora+=("$(cd "$dir" && pwd)")
done

cd "$(dirname "$0")/.."
build="$PWD/build/fuzz"
if [ ! -f "fuzz/fuzz_$name.cpp" ]; then
  echo "fuzz: no harness fuzz/fuzz_$name.cpp" >&2
  exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP3_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" >/dev/null
fi
cmake --build "$build" -j "${FUZZ_JOBS:-6}" --target "fuzz_$name" fuzz_seeds >/dev/null

seeds="$build/seeds"
"$build/fuzz/fuzz_seeds" "$seeds"
if [ ${#corpora[@]} -eq 0 ]; then
  corpora=("$build/corpus/$name")
  mkdir -p "${corpora[0]}"
fi
mkdir -p "$build/artifacts" "$seeds/$name"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -seed="${FUZZ_SEED:-1}" \
  -artifact_prefix="$build/artifacts/$name-" "${corpora[@]}" "$seeds/$name"

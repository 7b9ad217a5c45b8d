#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build/fuzz and runs one: scripts/fuzz.sh NAME SECONDS
# (NAME is pak, ini, csv, wav, ogg, jpgd, sheetfile, symboltable, tga, dds, mesh, meshinstance, emt, mea, wnd, act, gametables or players). The corpus grows in build/fuzz/corpus/NAME; seeds come from the kit.
set -euo pipefail
cd "$(dirname "$0")/.."

name=${1:?usage: scripts/fuzz.sh NAME SECONDS}
seconds=${2:-60}
build="$PWD/build/fuzz"

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP3_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" >/dev/null
fi
cmake --build "$build" -j 6 --target "fuzz_$name" fuzz_seeds >/dev/null

seeds="$build/seeds"
"$build/fuzz/fuzz_seeds" "$seeds"
corpus="$build/corpus/$name"
mkdir -p "$corpus" "$build/artifacts"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -seed="${FUZZ_SEED:-0}" \
  -artifact_prefix="$build/artifacts/$name-" "$corpus" "$seeds/$name"

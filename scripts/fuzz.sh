#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang 14 in build/fuzz and runs one:
#   scripts/fuzz.sh NAME [SECONDS [CORPUS...]]
# NAME is a harness of fuzz/ (fuzz_NAME.cpp). New inputs go to the first CORPUS folder, else to
# build/fuzz/corpus/NAME; CORPUS folders may be given relative to where the script is called.
# The seeds come from the data-format kit; FUZZ_SEED (default 1) fixes the run, so a finding can
# be repeated.
#
# The harnesses, each on the reader of:
#   act           actor files, beside a figure's mesh instance, mesh, skeleton and animations
#   csv           CSV text (the parser alone)
#   dds           DDS textures
#   emt           particle emitters, beside the sheet they name
#   font          fonts: symbol table and sheet, over their texture
#   gametables    "dialogs.csv" and a location's item table, through the dialog system and the
#                 inventory
#   ini           settings text (the parser alone)
#   inifile       game.ini
#   jpgd          JPEG streams
#   localizer     the strings table
#   mea           animations
#   mesh          meshes
#   meshinstance  mesh instances and their materials
#   ogg           Ogg Vorbis files
#   pak           pak archives
#   players       the players file "vp3.sav" in the save folder
#   sheetfile     sprite sheets, over the texture they name
#   sound         WAV and Ogg Vorbis files through the sound manager
#   texture       any texture file, through every texture probe
#   tga           TGA textures
#   wav           WAV files
#   wnd           window files, beside the sheet and the font they name
set -euo pipefail

self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
# The help is the comment above.
usage() {
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$self"
}
if [ $# -eq 0 ]; then
  usage >&2
  exit 2
fi
if [ "$1" = -h ] || [ "$1" = --help ]; then
  usage
  exit 0
fi
name=$1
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
  usage >&2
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

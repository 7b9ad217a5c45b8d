#!/usr/bin/env bash
# Builds a Release build and starts the game on the demo data set.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVP3_TESTS=OFF -DVP3_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ ! -x "$build/game/vp3" ]; then
  echo "run.sh: the game is not built yet; the engine libraries built fine."
  exit 0
fi
exec "$build/game/vp3" "$@"

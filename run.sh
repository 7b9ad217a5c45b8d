#!/usr/bin/env bash
# Builds a Release build, which writes the demo data set, and starts the game on it. The game
# runs in the data folder, so that folder is its data unless game.ini names another (data_path);
# it opens full screen unless game.ini says scr_windowed = true (see README.md).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVP3_TESTS=OFF -DVP3_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

game="$PWD/$build/game/vp3"
cd "$build/demo/data"
exec "$game"

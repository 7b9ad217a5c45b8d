#!/usr/bin/env bash
# Runs every fuzz harness for a few seconds; skips cleanly when clang 14 is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++-14 >/dev/null 2>&1 || ! command -v clang-14 >/dev/null 2>&1; then
  echo "fuzz-smoke: clang 14 not found, skipped"
  exit 0
fi
for name in pak ini csv wav ogg jpgd sheetfile symboltable tga dds mesh meshinstance emt mea wnd act gametables players; do
  echo "fuzz-smoke: $name"
  # A fixed seed, so a run that fails can be repeated.
  FUZZ_SEED="${FUZZ_SEED:-1}" bash scripts/fuzz.sh "$name" "${FUZZ_SMOKE_SECONDS:-5}" 2>&1 | tail -n 3
done

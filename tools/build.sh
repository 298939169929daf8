#!/usr/bin/env bash
# Configures and builds the tree into ./build (Ninja).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# ccache keys on paths relative to the checkout, so another clone reuses the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
extra=()
[ "${CI:-}" = "true" ] && extra+=(-DKX_WERROR=OFF)
cmake -S . -B build -G Ninja "${extra[@]}" >/dev/null
cmake --build build --parallel "$(nproc)"

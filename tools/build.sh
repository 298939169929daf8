#!/usr/bin/env bash
# Configures and builds the tree into ./build (Ninja).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
extra=()
[ "${CI:-}" = "true" ] && extra+=(-DKX_WERROR=OFF)
cmake -S . -B build -G Ninja "${extra[@]}" >/dev/null
cmake --build build --parallel "$(nproc)"

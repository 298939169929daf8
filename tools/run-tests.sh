#!/usr/bin/env bash
# Builds everything, then runs every test through CTest. Pass -L <label> to run one layer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"

#!/usr/bin/env bash
# Builds everything, then runs the host on its default scenario.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
mkdir -p out
./build/bin/kxhost --modules build/bin --scenario examples/default.kxs --out out "$@"

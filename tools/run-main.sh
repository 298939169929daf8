#!/usr/bin/env bash
# Builds everything, then runs the host on its default scenario, which draws a
# small site plan and writes out/default.kxd (native), out/default.dxf,
# out/default.svg, out/default.png and the run's log out/kxhost.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
mkdir -p out
./build/bin/kxhost --modules build/bin --scenario examples/default.kxs --out out "$@"

#!/usr/bin/env bash
# Builds everything, then runs the host on its default scenario, which draws a
# small site plan and writes out/default.kxd (native), out/default.dxf,
# out/default.svg, out/default.png and the run's log out/kxhost.log.
set -euo pipefail
case "${1:-}" in
  -h|--help) echo "usage: tools/run-main.sh [KXHOST ARGUMENTS...]   (added to the scenario run; build/bin/kxhost --help lists them)"; exit 0 ;;
esac
cd "$(dirname "$0")/.."
bash tools/build.sh
mkdir -p out
./build/bin/kxhost --modules build/bin --scenario examples/default.kxs --out out "$@"

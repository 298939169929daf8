#!/usr/bin/env bash
# Builds everything, then runs every test through CTest. Pass -L <label> to run one layer.
set -euo pipefail
case "${1:-}" in
  -h|--help) echo "usage: tools/run-tests.sh [CTEST ARGUMENTS...]   (e.g. -L platform)"; exit 0 ;;
esac
cd "$(dirname "$0")/.."
bash tools/build.sh
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"

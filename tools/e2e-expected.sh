#!/usr/bin/env bash
# Runs the default scenario with the built host and writes what it prints to
# examples/default.expected, the text the end-to-end test expects in order.
#   tools/e2e-expected.sh [BUILD_DIR]     BUILD_DIR defaults to ./build
set -euo pipefail
case "${1:-}" in
  -h|--help) echo "usage: tools/e2e-expected.sh [BUILD_DIR]   (BUILD_DIR defaults to ./build)"; exit 0 ;;
esac
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp -d "${TMPDIR:-/tmp}/kx-e2e.XXXXXX")
trap 'rm -rf "$out"' EXIT
"$build/bin/kxhost" --modules "$build/bin" --scenario examples/default.kxs --out "$out" >"$out/stdout"
# The output folder's name changes from run to run, the scenario's path from checkout to
# checkout: the first line is left out, the second kept up to the path.
grep -v '^Output folder: ' "$out/stdout" | sed 's/^Running scenario .*/Running scenario/' \
  >examples/default.expected
git --no-pager diff --stat -- examples/default.expected

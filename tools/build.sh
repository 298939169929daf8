#!/usr/bin/env bash
# Configures and builds the tree (Ninja).
#   --build-dir DIR     build folder (default ./build)
#   --jobs N            parallel jobs (default: all cores)
#   --configure-only    configure, do not build
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build; jobs=$(nproc); configure_only=
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) dir=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --configure-only) configure_only=1; shift ;;
    -h|--help) echo "usage: tools/build.sh [--build-dir DIR] [--jobs N] [--configure-only]"; exit 0 ;;
    *) echo "build.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
bash tools/deps.sh
# CI builds the CI type (optimised, no debug information: a faster clean build);
# KX_BUILD_TYPE chooses another, a developer's build folder keeps its own (RelWithDebInfo).
extra=()
build_type=${KX_BUILD_TYPE:-}
if [ "${CI:-}" = "true" ]; then
  # CI runs no benchmark, so it does not build them (a developer's build does).
  # Nor the test that compiles every header alone (minutes of a clean run).
  extra+=(-DKX_WERROR=OFF -DKX_BUILD_BENCH=OFF -DKX_CHECK_HEADERS=OFF)
  build_type=${build_type:-CI}
  # A clean CI build is mostly compiling the test programs, which clang compiles in less
  # than half the time gcc takes; CC and CXX, when set, choose another compiler. A build
  # folder keeps the compiler it was configured with.
  if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null 2>&1; then
    export CC=clang CXX=clang++
  fi
fi
[ -z "$build_type" ] || extra+=(-DCMAKE_BUILD_TYPE="$build_type")
cmake -S . -B "$dir" -G Ninja "${extra[@]}" >/dev/null
[ -n "$configure_only" ] || cmake --build "$dir" --parallel "$jobs"

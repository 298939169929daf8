#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer in its own
# folder and runs the whole suite through CTest.
#   --build-dir DIR     build folder (default ./build-asan)
#   --jobs N            parallel build and test jobs (default: all cores)
#   --build-only        build, do not run the tests
#   anything else       passed to ctest (e.g. -R Hatch, -L platform); as in
#                       tools/run-tests.sh, the header check (label `headers`) runs only
#                       when chosen (-L headers)
# Leak reports inside third-party libraries are suppressed by tools/lsan.supp;
# everything else (a leak of ours, any undefined behaviour) fails the test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=tools/test-selection.sh
source tools/test-selection.sh
dir=build-asan; jobs=$(nproc); build_only=; ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) dir=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build-only) build_only=1; shift ;;
    -h|--help) echo "usage: tools/sanitize.sh [--build-dir DIR] [--jobs N] [--build-only] [CTEST ARGUMENTS...]"; exit 0 ;;
    *) ctest_args+=("$1"); shift ;;
  esac
done

bash tools/deps.sh

# The test programs, kxhost and the modules it loads with dlopen are all built
# with the same flags, so every shared library links the one sanitizer runtime
# that the program loads first.
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
flags="-O1 -g -fno-omit-frame-pointer $san"
cmake -S . -B "$dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="$san" \
  -DCMAKE_SHARED_LINKER_FLAGS="$san" \
  -DCMAKE_MODULE_LINKER_FLAGS="$san" \
  -DKX_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --parallel "$jobs"
[ -n "$build_only" ] && exit 0

# Child processes (kxhost started by the end-to-end tests) inherit these.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:check_initialization_order=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$dir"
# The one limit of every test (the end-to-end tests' host runs set none of their own; the
# sanitized scenario runs many times slower than a plain build, more on a busy machine);
# KX_TEST_TIMEOUT (seconds) sets another.
ctest --output-on-failure --parallel "$jobs" --timeout "${KX_TEST_TIMEOUT:-3600}" \
  $(kx_default_exclusions "${ctest_args[@]}") "${ctest_args[@]}"

#!/usr/bin/env bash
# Measures what CI pays: a clean configure, build and test run of the committed tree in a
# scratch folder, pinned to two cores with two jobs (as on the smallest CI machine), without
# the compiler cache. Prints wall and CPU minutes per phase, then the ten slowest compiles and
# links and the ten slowest tests.
#
#   tools/ci-time.sh [REV]        REV defaults to HEAD
#   KX_CI_CORES=2,3 tools/ci-time.sh   pin to other cores (default 0,1)
#   KX_CI_KEEP=1                  keep the scratch folder
set -euo pipefail
case "${1:-}" in
  -h|--help) echo "usage: tools/ci-time.sh [REV]   (KX_CI_CORES=LIST pins other cores, KX_CI_KEEP=1 keeps the scratch folder)"; exit 0 ;;
esac
top=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$top" rev-parse --short "${1:-HEAD}")  # fixed now: HEAD may move during the run
cores=${KX_CI_CORES:-0,1}
jobs=$(awk -F, '{print NF}' <<<"$cores")
[[ "$cores" == *-* ]] && jobs=2

bash "$top/tools/deps.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kx-ci-time.XXXXXX")
cleanup() { [ -n "${KX_CI_KEEP:-}" ] || rm -rf "$scratch"; }
trap cleanup EXIT
git -C "$top" worktree add --detach -q "$scratch/src" "$rev"
trap 'git -C "$top" worktree remove --force "$scratch/src" >/dev/null 2>&1 || true; cleanup' EXIT

export CCACHE_DISABLE=1
export CI=true  # the build CI makes (tools/build.sh: the CI build type, warnings not fatal)
TIMEFORMAT='%R %U %S'
tests_failed=
phase() {  # phase NAME CMD... : runs CMD pinned, records "NAME wall user sys"
  local name=$1; shift
  local t
  { t=$( { time taskset -c "$cores" "$@" >"$scratch/$name.log" 2>&1; } 2>&1 ); } || {
    if [ "$name" = test ]; then  # failed tests still get their timings reported
      echo "$name $(tail -n 1 <<<"$t")" >>"$scratch/times"
      tests_failed=1
      return 0
    fi
    echo "ci-time: $name failed, see the end of its log:" >&2
    tail -n 40 "$scratch/$name.log" >&2
    KX_CI_KEEP=1
    exit 1
  }
  echo "$name $t" >>"$scratch/times"
}

phase configure bash "$scratch/src/tools/build.sh" --configure-only --build-dir "$scratch/build"
phase build bash "$scratch/src/tools/build.sh" --jobs "$jobs" --build-dir "$scratch/build"
# The tests tools/run-tests.sh runs by default (CI's build registers no header check anyway).
# shellcheck source=tools/test-selection.sh
source "$top/tools/test-selection.sh"
# shellcheck disable=SC2046
phase test ctest --test-dir "$scratch/build" --output-on-failure --parallel "$jobs" --timeout "${KX_TEST_TIMEOUT:-1500}" \
  $(kx_default_exclusions)

printf '\nci-time on cores %s (%s jobs), %s\n' "$cores" "$jobs" "$(git -C "$top" rev-parse --short "$rev")"
awk '{w+=$2; c+=$3+$4; printf "  %-10s wall %6.1f min   cpu %6.1f min\n", $1, $2/60, ($3+$4)/60}
     END {printf "  %-10s wall %6.1f min   cpu %6.1f min\n", "total", w/60, c/60}' "$scratch/times"

echo; echo "ten slowest compiles and links (s):"
awk -F'\t' 'NR>1 && !seen[$4]++ {printf "%8.1f  %s\n", ($2-$1)/1000, $4}' "$scratch/build/.ninja_log" \
  | sort -rn | awk 'NR <= 10'
echo; echo "ten slowest tests (s):"
grep -E 'Test +#[0-9]+: ' "$scratch/test.log" \
  | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec.*/\2 \1/' | sort -rn | awk 'NR <= 10' \
  | awk '{printf "%8.1f  %s\n", $1, $2}'
n=$(grep -cE 'Test +#[0-9]+: ' "$scratch/test.log" || true)
echo; echo "$n tests; $(grep -E 'tests passed' "$scratch/test.log" || echo 'no summary')"
if [ -n "${tests_failed:-}" ]; then
  echo "failed:"; grep -E '^\s+[0-9]+ - ' "$scratch/test.log" || true
  exit 1
fi

#!/usr/bin/env bash
# Builds everything, then runs the tests through CTest. Pass -L <label> to run one layer.
# The test that compiles every header alone (label `headers`) is left out unless the
# caller chooses tests by label or by name: `tools/run-tests.sh -L headers` runs it.
set -euo pipefail
case "${1:-}" in
  -h|--help) echo "usage: tools/run-tests.sh [CTEST ARGUMENTS...]   (e.g. -L platform; -L headers: every header compiled alone)"; exit 0 ;;
esac
cd "$(dirname "$0")/.."
# shellcheck source=tools/test-selection.sh
source tools/test-selection.sh
bash tools/build.sh
cd build
# CTest's limit is the one limit of every test, the host runs of the end-to-end tests included
# (they set none of their own): long enough for a machine busy with other builds, and still
# the end of a hung test. KX_TEST_TIMEOUT (seconds) sets another.
ctest --output-on-failure --parallel "$(nproc)" --timeout "${KX_TEST_TIMEOUT:-1500}" $(kx_default_exclusions "$@") "$@"

#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test. Usage: scripts/test.sh [PRESET]
# Builds with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says (default: Ninja's, the cores + 2),
# runs as many tests at once as CTEST_PARALLEL_LEVEL says (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
scripts/setup.sh test
scripts/build.sh "$preset"
ctest --preset "$preset" -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"

#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test. Usage: scripts/test.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
scripts/setup.sh test
scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"

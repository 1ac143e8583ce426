#!/usr/bin/env bash
# Configures and builds one preset. Usage: scripts/build.sh PRESET [cmake -D options...]
# CMAKE_BUILD_PARALLEL_LEVEL=N limits the build to N jobs (default: Ninja's, the cores + 2).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
werror=OFF
[[ ${CI:-} == true ]] && werror=ON
cmake --preset "$preset" -DK3YZ_WERROR="$werror" "$@" >/dev/null
cmake --build --preset "$preset"

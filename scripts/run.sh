#!/usr/bin/env bash
# Sets up what is missing, builds, and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh window
scripts/build.sh release
exec build/release/ui/k3yz "$@"

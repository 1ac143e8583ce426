#!/usr/bin/env bash
# Sets up what is missing, builds, and opens the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh window
scripts/build.sh app
exec build/app/ui/k3yz "$@"

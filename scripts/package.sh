#!/usr/bin/env bash
# Sets up what is missing, builds the program for /usr and makes its Debian package.
# Usage: scripts/package.sh   (the package lands in build/package/, its path is printed last)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
scripts/build.sh package
cpack --preset package >/dev/null
ls -1 "$PWD"/build/package/*.deb

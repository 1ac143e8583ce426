#!/usr/bin/env bash
# Sets up what is missing, builds the program for /usr and makes its Debian package.
# Usage: scripts/package.sh   (the package lands in build/package/, its path is printed last)
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything but the package's path goes to standard error, so that callers can take the path.
scripts/setup.sh package >&2
scripts/build.sh package >&2
cpack --preset package >&2
ls -1 "$PWD"/build/package/*.deb

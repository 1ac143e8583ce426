#!/usr/bin/env bash
# Runs a command as root: as it is when already root (a minimal Debian has no sudo), else through
# sudo. Usage: scripts/as_root.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [[ $(id -u) -eq 0 ]]; then
  exec "$@"
fi
if ! command -v sudo >/dev/null; then
  echo "as_root.sh: '$*' needs root: run it as root, or install sudo" >&2
  exit 1
fi
exec sudo "$@"

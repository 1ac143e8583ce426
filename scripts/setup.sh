#!/usr/bin/env bash
# Installs the Debian packages that are missing for the named purposes, and nothing else.
# Usage: scripts/setup.sh [window] [test] [bench] [fuzz] [package]
set -euo pipefail

build=(cmake g++ ninja-build gettext qt6-base-dev libxcb1-dev libfontconfig-dev
       qt6-translations-l10n fonts-dejavu-core fonts-liberation2)
declare -A extra=(
  [window]=""
  [test]="libgtest-dev libgmock-dev locales man-db xvfb xauth openbox x11-utils xdotool imagemagick desktop-file-utils appstream dbus-x11 at-spi2-core python3-pyatspi xclip python3-xlib"
  [bench]="libbenchmark-dev pwgen openssl python3"
  [fuzz]="clang libclang-rt-14-dev"
  [package]="dpkg-dev file"
)

wanted=("${build[@]}")
for purpose in "$@"; do
  if [[ ! -v extra[$purpose] ]]; then
    echo "setup.sh: unknown purpose '$purpose' (window, test, bench, fuzz, package)" >&2
    exit 2
  fi
  read -r -a more <<<"${extra[$purpose]}"
  wanted+=("${more[@]}")
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages that are missing for the named purposes, and nothing else.
# Usage: scripts/setup.sh [window] [test] [bench] [fuzz] [package] [package-check] [fresh] [arm]
#        [windows]
set -euo pipefail

build=(cmake g++ ninja-build gettext qt6-base-dev libxcb1-dev libfontconfig-dev
       qt6-translations-l10n fonts-dejavu-core fonts-liberation2)
declare -A extra=(
  [window]="qt6-wayland"
  [test]="libgtest-dev libgmock-dev locales man-db xvfb xauth openbox x11-utils xdotool imagemagick desktop-file-utils appstream dbus-x11 at-spi2-core python3-pyatspi xclip python3-xlib qt6-wayland sway grim wtype jq zsh fish"
  [bench]="libbenchmark-dev xvfb xauth openbox time pwgen openssl python3"
  [fuzz]="clang libclang-rt-14-dev"
  [package]="dpkg-dev file"
  [package-check]="lintian man-db"
  [fresh]="debootstrap debian-archive-keyring git"
  [arm]="g++-aarch64-linux-gnu qemu-user googletest locales"
  [windows]="g++-mingw-w64-x86-64-posix wine wine64 googletest locales"
)

wanted=("${build[@]}")
for purpose in "$@"; do
  if [[ ! -v extra[$purpose] ]]; then
    echo "setup.sh: unknown purpose '$purpose' (${!extra[*]})" >&2
    exit 2
  fi
  read -r -a more <<<"${extra[$purpose]}"
  wanted+=("${more[@]}")
done

missing=()
for package in "${wanted[@]}"; do
  if [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) != "install ok installed" ]]; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=("$(dirname "$0")/as_root.sh")
# Waits for another apt-get or dpkg to finish rather than failing on its lock.
wait_for_lock=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait_for_lock[@]}" install -y -qq \
  --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Cross-builds the core, the command line and their tests for 64-bit ARM Linux (aarch64) and
# runs them under qemu-user. The tests that need the x87 long double skip there.
# Usage: scripts/check_arm.sh   (as root or with sudo for the set-up; CI runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh arm

# iconv's modules for the target, which the cross C library lacks: Debian's libc6 for arm64,
# fetched with a private package list, so the machine's own apt configuration is left alone.
libc=build/aarch64-libc
if [[ ! -d $libc/usr/lib/aarch64-linux-gnu/gconv ]]; then
  apt_state=$(mktemp -d)
  trap 'rm -rf "$apt_state"' EXIT
  mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
  apt_options=(-qq -o APT::Architecture=arm64 -o APT::Architectures::=arm64
    -o Dir::State::Lists="$apt_state/lists" -o Dir::Cache="$apt_state/cache"
    -o Dir::State::status=/dev/null -o APT::Sandbox::User=root)
  apt-get "${apt_options[@]}" update
  (cd "$apt_state" && apt-get "${apt_options[@]}" download libc6)
  mkdir -p "$libc"
  dpkg-deb -x "$apt_state"/libc6_*_arm64.deb "$libc"
fi

scripts/build.sh aarch64
ctest --preset aarch64 -j "$(nproc)"

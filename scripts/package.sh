#!/usr/bin/env bash
# Sets up what is missing, builds the program for /usr with Debian's hardening flags and makes its
# Debian package.
# Usage: scripts/package.sh [cmake -D options...]   (e.g. -DK3YZ_PACKAGE_MAINTAINER="Name <address>";
#        the package lands in build/package/, its path is printed last)
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything but the package's path goes to standard error, so that callers can take the path.
scripts/setup.sh package >&2

# The flags Debian builds its own packages with (dpkg-buildflags), all hardening features on:
# fortified functions (CPPFLAGS), stack protector and format checks (CXXFLAGS), read-only
# relocations bound at start (LDFLAGS); PIE is g++'s default on Debian. CMake reads no CPPFLAGS,
# so they go in front of the compiler's flags, as debhelper does it.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
scripts/build.sh package -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@" >&2
cpack --preset package >&2
ls -1 "$PWD"/build/package/*.deb

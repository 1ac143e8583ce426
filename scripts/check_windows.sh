#!/usr/bin/env bash
# Cross-builds the core, the command line and their tests for 64-bit Windows with mingw-w64 and
# runs them under wine, headless, in a wine prefix of the build's own; the tests include
# k3yz-cli.exe's command lines (tests/cli_exe_test.sh, tests/windows_cli_test.sh).
# Usage: scripts/check_windows.sh   (as root or with sudo for the set-up; CI runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh windows
scripts/build.sh windows

# The test preset names the same prefix; no display, so wine opens no window of its own.
export WINEPREFIX=$PWD/build/windows/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# One wine server for every test: each program then starts in a tenth of a second, not seconds.
# A server left running for this prefix by an earlier run goes first.
mkdir -p "$WINEPREFIX"
wineserver --kill 2>/dev/null || true
wineserver --persistent
trap 'wineserver --kill' EXIT
# wineboot makes the prefix if it is new, and starts wine's background services, which would
# otherwise start with the first test and keep its output open past its end.
wine wineboot --init </dev/null >"$WINEPREFIX/wineboot.log" 2>&1 || {
  cat "$WINEPREFIX/wineboot.log" >&2
  exit 1
}
ctest --preset windows -j "$(nproc)"

#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get as a user would, runs the installed program on
# a real X server (tests/x_server_test.sh) and the command-line program once, and removes the
# package again.
# Usage: scripts/check_package.sh   (as root or with sudo; CI runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test package
deb=$(scripts/package.sh | tail -n 1)

as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
name=$(dpkg-deb -f "$deb" Package)
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q '^install ok installed$'; then
  echo "check_package: $name is installed already; remove it first" >&2
  exit 1
fi
trap 'DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get purge -y -qq "$name" >/dev/null' EXIT
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "$deb" >/dev/null

fail() {
  echo "check_package: $*" >&2
  exit 1
}
for file in /usr/bin/k3yz /usr/bin/k3yz-cli /usr/share/applications/org.qu1x.k3yz.desktop \
  /usr/share/metainfo/org.qu1x.k3yz.metainfo.xml \
  /usr/share/icons/hicolor/32x32/apps/org.qu1x.k3yz.png; do
  dpkg -S "$file" >/dev/null 2>&1 || fail "$file does not belong to $name"
done
password=$(/usr/bin/k3yz-cli --sets 7 --length 12 --quiet) || fail "the installed k3yz-cli failed"
[[ $password =~ ^[0-9]{12}$ ]] || fail "the installed k3yz-cli printed '$password'"
# The Russian locale the tests built, where they have run: the installed program's menus in Russian.
tests/x_server_test.sh /usr/bin/k3yz build/package/installed_screenshot.png build/debug/tests/locales ||
  fail "the installed program failed"
echo "check_package: $(basename "$deb") installs, and the installed programs run"

#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: lintian finds no error and no
# warning in it; apt-get installs it as a user would; its files belong to it, `man` finds its
# pages, the installed k3yz-cli draws a password and the installed window runs on a real X server
# (tests/x_server_test.sh). Then the package is removed again, unless it was installed before the
# check: then the build just checked replaces it and stays installed.
# Usage: scripts/check_package.sh   (as root or as a user with sudo; CI runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test package package-check
deb=$(scripts/package.sh | tail -n 1)
name=$(dpkg-deb -f "$deb" Package)

fail() {
  echo "check_package: $*" >&2
  exit 1
}

# lintian: every error and warning fails the check; what it reports at lower levels is shown.
# One note is expected: hardening-no-fortify-functions for k3yz-cli. It is built with
# _FORTIFY_SOURCE=2 like the window, but none of its calls of memcpy and the like has a
# destination whose size the compiler knows, so none becomes one of the checked calls that
# lintian looks for (its one checked call, __explicit_bzero_chk, is not on lintian's list).
pages=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | sed -n 's|^\./usr/share/man/man[0-9]/||p')
status=0
report=$(lintian --display-info --pedantic "$deb" 2>&1) || status=$?
report=$(grep -Ev '^(N: )?running with root privileges' <<<"$report" || true)
[[ -n $report ]] && sed 's/^/lintian: /' <<<"$report"
((status <= 1)) || fail "lintian could not check $(basename "$deb") (exit status $status)"
faults=$(grep -E '^[EW]: ' <<<"$report" || true)
[[ -z $faults ]] || fail "lintian finds errors or warnings in $(basename "$deb")"

as_root=(scripts/as_root.sh)
installed_before=false
if [[ $(dpkg-query -W -f='${Status}' "$name" 2>/dev/null) == "install ok installed" ]]; then
  installed_before=true
else
  trap '"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$name" >/dev/null' EXIT
fi
# --reinstall: a package of the same version already installed is replaced by this build too.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "$deb" \
  >/dev/null

for file in /usr/bin/k3yz /usr/bin/k3yz-cli /usr/share/applications/org.qu1x.k3yz.desktop \
  /usr/share/metainfo/org.qu1x.k3yz.metainfo.xml /usr/share/doc/"$name"/copyright \
  /usr/share/doc/"$name"/changelog.gz /usr/share/man/man1/k3yz.1.gz \
  /usr/share/icons/hicolor/32x32/apps/org.qu1x.k3yz.png; do
  dpkg -S "$file" >/dev/null 2>&1 || fail "$file does not belong to $name"
done
for page in $pages; do
  topic=${page%%.[0-9]*}
  where=$(man -w "$topic" 2>/dev/null) || fail "man finds no page for $topic"
  [[ $where == /usr/share/man/man[0-9]/$page ]] || fail "man $topic finds $where, not the package's $page"
  # grep reads the page to the end (no -q): man's SIGPIPE would fail the pipeline under pipefail.
  MANPAGER=cat MANWIDTH=80 man "$topic" 2>&1 | grep "^NAME" >/dev/null ||
    fail "man $topic shows no page"
done
password=$(/usr/bin/k3yz-cli --sets 7 --length 12 --quiet) || fail "the installed k3yz-cli failed"
[[ $password =~ ^[0-9]{12}$ ]] || fail "the installed k3yz-cli printed '$password'"
# The Russian locale the tests built, where they have run: the installed program's menus in Russian.
tests/x_server_test.sh /usr/bin/k3yz build/package/installed_screenshot.png build/debug/tests/locales ||
  fail "the installed program failed"
echo "check_package: $(basename "$deb") passes lintian, installs, and the installed programs run"
if $installed_before; then
  echo "check_package: $name was installed before the check; this build of it stays installed"
fi

#!/usr/bin/env bash
# Installs the build into a folder of its own, as `cmake --install` would into /usr, and checks what
# a desktop finds there: the programs, a valid menu entry that starts the installed program with no
# arguments, its icon in every hicolor size at that size, and valid AppStream metainfo that names
# the menu entry and the programs.
# Usage: install_test.sh BUILD_DIR APP_ID PROGRAM...
set -euo pipefail

build=$1
app_id=$2
shift 2
programs=("$@")

for tool in desktop-file-validate appstreamcli identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "install_test: $tool is missing (scripts/setup.sh test installs it)" >&2
    [[ ${CI:-} == true ]] && exit 1  # CI installs every tool: a skip there would hide a fault
    exit 77
  fi
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
  echo "install_test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$root/usr" >/dev/null

for program in "${programs[@]}"; do
  [[ -x $root/usr/bin/$program ]] || fail "usr/bin/$program is not installed"
done

desktop=$root/usr/share/applications/$app_id.desktop
[[ -f $desktop ]] || fail "no menu entry $desktop"
desktop-file-validate "$desktop" || fail "the menu entry does not validate"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ $exec_line == "${programs[0]}" ]] || fail "the menu entry runs '$exec_line', not '${programs[0]}'"
[[ $(sed -n 's/^Icon=//p' "$desktop") == "$app_id" ]] || fail "the menu entry names another icon"

for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [[ -f $icon ]] || fail "no icon of $size pixels"
  actual=$(identify -format '%wx%h' "$icon")
  [[ $actual == "${size}x${size}" ]] || fail "the $size-pixel icon is $actual"
done

metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
[[ -f $metainfo ]] || fail "no AppStream metainfo"
# validate-tree also checks that the metainfo's launchable is an installed menu entry.
appstreamcli validate-tree --no-net --strict "$root" || fail "the installed tree does not validate"
for program in "${programs[@]}"; do
  grep -q "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not name $program"
done
echo "install_test: installed tree of ${programs[*]} is complete and valid"

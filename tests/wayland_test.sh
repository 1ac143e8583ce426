#!/usr/bin/env bash
# Runs the real program natively on Wayland, in a headless compositor without a GPU (sway on
# wlroots' headless back end, drawn by pixman): finds its window by its app id and caption, checks
# that the client is the designed outer size (Wayland tells a client nothing of the compositor's
# frame, and the compositor chooses the place), opens and dismisses the message window, generates
# a password by keyboard (wtype, through the virtual-keyboard protocol), takes a screenshot (grim)
# and closes the window as the compositor's close button does, expecting exit code 0; then the
# same program ended by SIGTERM, as at log off.
# Usage: wayland_test.sh PROGRAM SCREENSHOT.png
set -euo pipefail

for tool in sway swaymsg wtype grim jq convert setpriv; do
  if ! command -v "$tool" >/dev/null; then
    echo "wayland_test: $tool is missing (scripts/setup.sh test installs it)" >&2
    [[ ${CI:-} == true ]] && exit 1 # CI installs every tool: a skip there would hide a fault
    exit 77
  fi
done
program=$1
screenshot=$2
app_id=org.qu1x.k3yz
caption='qu1x k3yz'
title=$(basename "$program") # the application title: "k3yz"
work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  # shellcheck disable=SC2046  # one argument a job
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "wayland_test: $*" >&2
  for log in program sway; do
    if [[ -s $work/$log.log ]]; then
      sed "s/^/  $log: /" "$work/$log.log" | tail -n 30 >&2
    fi
  done
  exit 1
}

# shellcheck source=tests/wait_for.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

# sway refuses to run as root: there it runs as nobody, in a runtime folder of that user's; the
# clients, root or not, keep one of their own and name the compositor's socket by its path.
compositor_runtime=$work/compositor
client_runtime=$work/client
mkdir -m 700 "$compositor_runtime" "$client_runtime"
compositor=(sway --config "$work/sway.conf")
if [[ $(id -u) == 0 ]]; then
  chown nobody:nogroup "$compositor_runtime"
  compositor=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${compositor[@]}")
  # wlroots keeps its buffers in POSIX shared memory, which a chroot's /dev/shm may not give
  # nobody: then the compositor gets a tmpfs there in a mount namespace of its own. The mount
  # that holds /dev/shm is made private in that namespace first, so nothing reaches the machine's
  # own mounts ("/" of a chroot is no mount point, so unshare cannot do that for all of them).
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -w /dev/shm; then
    compositor=(unshare --mount --propagation unchanged sh -c '
      mount --make-rprivate "$(findmnt -n -f -o TARGET -T /dev/shm)" &&
        mount -t tmpfs -o mode=1777,size=64m k3yz-shm /dev/shm && exec "$@"' sh "${compositor[@]}")
  fi
fi
# No Xwayland: the window must come up on Wayland itself. The program's windows float, as a
# user's rule would have them, so they keep their own size rather than fill a tile.
cat >"$work/sway.conf" <<EOF
xwayland disable
output HEADLESS-1 mode 1024x768
for_window [app_id="$app_id"] floating enable
EOF
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$compositor_runtime" HOME="$compositor_runtime" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  "${compositor[@]}" >"$work/sway.log" 2>&1 &
compositor_up() { [[ -S $compositor_runtime/wayland-1 ]] && compgen -G "$compositor_runtime/sway-ipc.*" >/dev/null; }
wait_for 10 compositor_up || fail "sway did not start"
export XDG_RUNTIME_DIR=$client_runtime WAYLAND_DISPLAY=$compositor_runtime/wayland-1
SWAYSOCK=$(compgen -G "$compositor_runtime/sway-ipc.*")
export SWAYSOCK
unset DISPLAY

# A virtual keyboard that stays for the whole run, so the program's seat has a keyboard from its
# start: a keyboard that came and went with each wtype would lose keys sent before the program
# had bound it.
wtype -s 3600000 &
sleep 0.3

# The compositor's view of the window captioned `1` ("" when there is none), as JSON.
window_json() {
  swaymsg -t get_tree | jq -c --arg name "$1" \
    '[.. | objects | select(.type? == "floating_con" or .type? == "con") | select(.name? == $name)] | first // empty'
}
has_window() { [[ -n $(window_json "$1") ]]; }
no_window() { [[ -z $(window_json "$1") ]]; }
keys() { wtype "$@" -s 100; }

QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
pid=$!
wait_for 20 has_window "$caption" || fail "no window captioned \"$caption\""
window=$(window_json "$caption")
[[ $(jq -r .app_id <<<"$window") == "$app_id" && $(jq -r .shell <<<"$window") == xdg_shell ]] ||
  fail "not a native Wayland window of app id $app_id: $window"
echo "ok: a native Wayland window \"$caption\", app id $app_id"

# The client is the designed outer size: no frame size reaches a Wayland client.
client_size() {
  window=$(window_json "$caption")
  size=$(jq -r '"\(.window_rect.width)x\(.window_rect.height)"' <<<"$window")
  [[ $size == 193x478 ]]
}
wait_for 5 client_size || fail "client size $size, expected 193x478"
echo "ok: the client is 193x478 at the place the compositor chose" \
  "($(jq -r '"\(.rect.x),\(.rect.y)"' <<<"$window"))"

# The focus starts on the first box; nine Tabs reach the button, Enter runs the command, which
# with no box ticked shows the alphabet message, titled with the application title.
keys -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k Tab -k Return
wait_for 10 has_window "$title" || fail "no message window titled \"$title\""
[[ $(window_json "$title" | jq -r '.focused') == true ]] || fail "the message window has no focus"
echo "ok: message window \"$title\" opened"
keys -k Return
wait_for 5 no_window "$title" || fail "Enter did not dismiss the message window"
echo "ok: Enter dismissed the message window"

# Back on the button: Shift+Tab to "0..9" and "a..Z", Space ticks them, Tab back, Enter.
keys -M shift -k Tab -k Tab -k Tab -m shift -k space -M shift -k Tab -m shift -k space \
  -k Tab -k Tab -k Tab -k Tab -k Return
# The password field (GroupBox5 at 8,280, Edit2 at 8,17 in it) shows text once the new texts
# reach the screen.
field_has_text() {
  window=$(window_json "$caption")
  read -r x y < <(jq -r '"\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y)"' <<<"$window")
  grim -g "$x,$y 193x478" "$work/window.png"
  colours=$(convert "$work/window.png" -crop "140x15+20+300" -format %k info:)
  ((colours > 10))
}
wait_for 5 field_has_text || fail "the password field looks empty ($colours colours)"
echo "ok: the press by keyboard filled the password field"
# The screenshot takes in the compositor's frame too.
read -r x y w h < <(jq -r '"\(.deco_rect.x) \(.deco_rect.y) \(.rect.width) \(.rect.height + .deco_rect.height)"' <<<"$window")
grim -g "$x,$y ${w}x$h" "$screenshot"
echo "ok: screenshot $screenshot"

# Closed as by the frame's close button: the compositor asks the window to close.
swaymsg "[pid=$pid] kill" >/dev/null
expect_exit_zero "closed by the compositor"

# The session ends: SIGTERM, through the same end of the connection.
QT_QPA_PLATFORM=wayland "$program" >"$work/program.log" 2>&1 &
pid=$!
wait_for 20 has_window "$caption" || fail "no window captioned \"$caption\" the second time"
kill -TERM "$pid"
expect_exit_zero "ended by SIGTERM"

#!/usr/bin/env bash
# Runs the real program on a real X server (Xvfb) under a real window manager (openbox): finds
# its window by its caption, checks the frame's place and size, opens and dismisses the message
# window, generates a password by keyboard, takes a screenshot, closes the window through the
# window manager (Alt+F4) and expects exit code 0. Then the same program ended by SIGTERM, as at log off, and started
# maximised by a window manager rule; at Qt's scale factor 2, keeping its outer size in physical
# pixels; and, under an address-space limit, refusing a password that cannot fit in the error box
# and going on.
# Usage: x_server_test.sh PROGRAM SCREENSHOT.png
set -euo pipefail

if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run openbox xdotool xprop xwininfo import convert; do
    if ! command -v "$tool" >/dev/null; then
      echo "x_server_test: $tool is missing (scripts/setup.sh test installs it)" >&2
      [[ ${CI:-} == true ]] && exit 1  # CI installs every tool: a skip there would hide a fault
      exit 77
    fi
  done
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" --inside "$@"
fi
shift
program=$1
screenshot=$2
caption='qu1x k3yz'
title=$(basename "$program")  # the application title: "k3yz"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# Under AddressSanitizer: libdbus (which Qt's X11 platform loads) keeps a block to the end; the
# rest of the program is still checked for leaks.
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

# shellcheck source=tests/x_server_lib.sh
source "$(dirname "$0")/x_server_lib.sh"

start_window_manager

# 1. Normal start at the designed place and size; a message; a press; then Alt+F4.
launch
expected="327 94 193 478"
at_design() { [[ $(outer_geometry "$window") == "$expected" ]]; }
wait_for 5 at_design || fail "outer geometry $(outer_geometry "$window"), expected $expected"
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
echo "ok: outer geometry $expected (frame left, right, top, bottom: $extents)"
# The caption bar and the taskbar take the program's one 32 x 32 picture; the WM_CLASS is what the
# menu entry's StartupWMClass names.
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window has no 32 x 32 icon"
[[ $(xprop -id "$window" WM_CLASS) == "WM_CLASS(STRING) = \"$title\", \"$title\"" ]] ||
  fail "WM_CLASS is $(xprop -id "$window" WM_CLASS)"
echo "ok: a 32 x 32 icon, WM_CLASS \"$title\""
xdotool windowactivate --sync "$window"

# The focus starts on the first box; nine Tabs reach the button, Enter runs the command, which
# with no box ticked shows the alphabet message, titled with the application title.
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
message=$(timeout 10 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
  fail "no message window titled \"$title\""
centred() {
  read -r mx my mw mh <<<"$(outer_geometry "$message")"
  centre_x=$((mx + mw / 2)) centre_y=$((my + mh / 2))
  # Within a few pixels: until openbox has framed the box its frame is taken to be the main
  # window's, whose bottom edge is thicker (a fixed-size box gets no resize handle).
  ((centre_x >= 508 && centre_x <= 516 && centre_y >= 379 && centre_y <= 389))
}
wait_for 3 centred || fail "message window at $mx,$my ${mw}x$mh is not centred on the screen"
echo "ok: message window \"$title\" centred at $centre_x,$centre_y" \
  "(frame $(xprop -id "$message" _NET_FRAME_EXTENTS | sed 's/.*= //'))"
xdotool key Return
gone() { ! xdotool search --onlyvisible --name "^${title}\$" >/dev/null; }
wait_for 5 gone || fail "Enter did not dismiss the message window"
echo "ok: Enter dismissed the message window"

# Back on the button: Shift+Tab to "0..9" and "a..Z", Space ticks them, Tab back, Enter.
xdotool key --delay 30 shift+Tab shift+Tab shift+Tab space shift+Tab space Tab Tab Tab Tab Return
# The password field (GroupBox5 at 8,280, Edit2 at 8,17 in it) shows text once the new texts
# reach the screen; polled, since a loaded machine may take a while to repaint.
IFS=', ' read -r left _ top _ <<<"$extents"
field_has_text() { # SHOT MIN_COLOURS: takes a screenshot into SHOT and counts the field's colours
  import -window root -crop 193x478+327+94 +repage "$1"
  colours=$(convert "$1" -crop "140x15+$((left + 16 + 4))+$((top + 297 + 3))" -format %k info:)
  ((colours > $2))
}
wait_for 5 field_has_text "$screenshot" 10 || fail "the password field looks empty ($colours colours)"
echo "ok: screenshot $screenshot"
echo "ok: the press by keyboard filled the password field"

xdotool windowactivate --sync "$window"
xdotool key alt+F4
expect_exit_zero "closed by the window manager (Alt+F4)"

# 2. The session ends: SIGTERM.
launch
kill -TERM "$pid"
expect_exit_zero "ended by SIGTERM"

# 3. A maximised start asked for by the window manager's rule is kept.
sed "s|</applications>|<application title=\"${caption}\"><maximized>yes</maximized></application></applications>|" \
  /etc/xdg/openbox/rc.xml >"$work/rc.xml"
start_window_manager --config-file "$work/rc.xml"
launch
maximised() { xprop -id "$window" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ'; }
wait_for 5 maximised || fail "not maximised: $(xprop -id "$window" _NET_WM_STATE)"
sleep 0.5
maximised || fail "the maximised state did not last: $(xprop -id "$window" _NET_WM_STATE)"
read -r _ _ width height <<<"$(outer_geometry "$window")"
((width == 1024)) || fail "maximised width $width"
echo "ok: maximised start kept (${width}x$height)"
xdotool windowactivate --sync "$window"
xdotool key alt+F4
expect_exit_zero "maximised, closed by Alt+F4"

# 4. At scale factor 2 the outer size stays in physical pixels (it used to double to 386 x 956).
# Exactly 193 x 478 at 327, 94 is out of reach there: the client area has an even number of
# pixels, and Qt rounds the window manager's frame (1, 1, 20, 5 here) to whole logical pixels, up
# to one physical pixel a side. So each edge may be off by 2 and each length by 3.
start_window_manager
QT_SCALE_FACTOR=2 launch
near_design() {
  read -r sx sy sw sh <<<"$(outer_geometry "$window")"
  ((sx - 327 <= 2 && 327 - sx <= 2 && sy - 94 <= 2 && 94 - sy <= 2 &&
    sw - 193 <= 3 && 193 - sw <= 3 && sh - 478 <= 3 && 478 - sh <= 3))
}
wait_for 5 near_design || fail "at scale 2: outer geometry $(outer_geometry "$window"), expected about $expected"
echo "ok: at scale 2 the outer geometry is $(outer_geometry "$window") (designed $expected)"
xdotool windowactivate --sync "$window"
xdotool key alt+F4
expect_exit_zero "at scale 2, closed by Alt+F4"

# 5. Under an address-space limit a password that cannot fit is refused in the error box, and
# the window goes on. Not under AddressSanitizer, whose shadow memory needs far more room.
if ldd "$program" | grep -q libasan; then
  echo "skipped: the address-space limit under AddressSanitizer"
  exit 0
fi
start_window_manager
launch prlimit --as=$((1 << 30))
xdotool windowactivate --sync "$window"
# Space ticks "а..я"; eight Tabs reach the length field, whose text the typing replaces.
xdotool key --delay 30 space Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 30 1000000000
xdotool key --delay 30 Tab Return
error_box=$(timeout 10 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
  fail "no error box for a length of 10^9 under a 1 GiB address-space limit"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
import -window "$error_box" "$work/error_box.png"
echo "ok: a length of 10^9 under a 1 GiB address-space limit shows the error box"
xdotool key Return
wait_for 5 gone || fail "Enter did not dismiss the error box"
# The focus is back on the button: a short password now.
xdotool key --delay 30 shift+Tab
xdotool type --delay 30 12
xdotool key --delay 30 Tab Return
wait_for 5 field_has_text "$work/after_error.png" 5 ||
  fail "no password after the error box ($colours colours)"
echo "ok: after the error box a press with length 12 filled the password field"
xdotool windowactivate --sync "$window"
xdotool key alt+F4
expect_exit_zero "closed after the error box"

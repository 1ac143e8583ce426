#!/usr/bin/env bash
# Runs the real program on a real X server (Xvfb) under a real window manager (openbox): finds
# its window by its caption, checks the frame's place and size, opens and dismisses the message
# window, generates a password by keyboard, takes a screenshot, closes the window through the
# window manager (Alt+F4) and expects exit code 0. Then the same program ended by SIGTERM, as at log off, and started
# maximised by a window manager rule; at Qt's scale factor 2, keeping its outer size in physical
# pixels; and, under an address-space limit, refusing a password that cannot fit in the error box
# and going on.
# Then the window as its user sees it: the frames' lines above their controls, a click anywhere in
# a check box's rectangle, Qt's context menus in the user's language (Russian, English), the
# taskbar's icon name, -reverse changing nothing, the window as assistive tools see it on an
# accessibility bus; and a run without a session bus that starts and writes nothing.
# Usage: x_server_test.sh PROGRAM SCREENSHOT.png [LOCALES]  (LOCALES holds ru_RU.UTF-8, built by
# localedef; without it the Russian menus are not checked)
set -euo pipefail

if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run openbox xdotool xprop xwininfo import convert; do
    if ! command -v "$tool" >/dev/null; then
      echo "x_server_test: $tool is missing (scripts/setup.sh test installs it)" >&2
      [[ ${CI:-} == true ]] && exit 1  # CI installs every tool: a skip there would hide a fault
      exit 77
    fi
  done
  # What the sections on the user's view need: a session bus of the test's own with the
  # accessibility bus on it, a listener, and dbus-launch (which a fault would start).
  for tool in dbus-daemon dbus-send dbus-launch compare /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "x_server_test: $tool is missing (scripts/setup.sh test installs it)" >&2
      [[ ${CI:-} == true ]] && exit 1
      exit 77
    fi
  done
  if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
    echo "x_server_test: python3-pyatspi or at-spi2-core is missing (scripts/setup.sh test)" >&2
    [[ ${CI:-} == true ]] && exit 1
    exit 77
  fi
  # shellcheck source=tests/x_server_lib.sh
  source "$(dirname "$0")/x_server_lib.sh"
  run_on_own_xvfb "$@"
fi
shift
program=$1
screenshot=$2
locales=${3:-}
probe=$(dirname "$0")/x_server_probe.py
# Every process the programs start on their behalf inherits this mark (see section D).
export K3YZ_TEST_MARK="k3yz-x-server-test-$$"
caption='qu1x k3yz'
title=$(basename "$program")  # the application title: "k3yz"
work=$(mktemp -d)
# shellcheck source=tests/x_server_lib.sh
source "$(dirname "$0")/x_server_lib.sh"
trap end_work EXIT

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
xprop -id "$window" _NET_WM_ICON | grep 'Icon (32 x 32)' >/dev/null ||
  fail "the window has no 32 x 32 icon"
[[ $(xprop -id "$window" WM_CLASS) == "WM_CLASS(STRING) = \"$title\", \"$title\"" ]] ||
  fail "WM_CLASS is $(xprop -id "$window" WM_CLASS)"
echo "ok: a 32 x 32 icon, WM_CLASS \"$title\""
xdotool windowactivate --sync "$window"

# The focus starts on the first box; nine Tabs reach the button, Enter runs the command, which
# with no box ticked shows the alphabet message, titled with the application title.
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
message=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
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
# Where the user moves it, it stays: the box must not take its first move for the window
# manager's and centre itself again.
sleep 1
xdotool windowmove "$message" 40 40
moved() {
  read -r mx my _ <<<"$(outer_geometry "$message")"
  ((mx < 100 && my < 100))
}
wait_for 3 moved && sleep 1 && moved ||
  fail "the message window the user moved to 40,40 is at $mx,$my"
echo "ok: the message window stays where it is moved ($mx,$my)"
xdotool key Return
gone() { ! box_open; }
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
maximised() { xprop -id "$window" _NET_WM_STATE | grep '_NET_WM_STATE_MAXIMIZED_HORZ' >/dev/null; }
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

# ---------------------------------------------------------------------------------------------
# The window as its user sees it, and what it leaves behind.

# Like launch, with arguments for the program itself.
launch_with_arguments() {
  "$program" "$@" >"$work/program.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${caption}\$" | head -n 1) ||
    fail "no visible window captioned \"$caption\""
}

# Grabs the window's client area into FILE once it has settled: the window at its designed
# place and size, and three grabs in a row, 0.2 s apart, the same (a loaded machine can leave a
# window half painted for a while).
grab_settled() {
  local file=$1 same=0
  wait_for 5 at_design || fail "outer geometry $(outer_geometry "$window"), expected $expected"
  xdotool windowactivate --sync "$window"
  rm -f "$file"
  for ((tries = 0; tries < 50 && same < 2; ++tries)); do
    sleep 0.2
    import -window "$window" "$file.next.png"
    if [[ -f $file && $(compare -metric AE "$file" "$file.next.png" null: 2>&1) == 0 ]]; then
      same=$((same + 1))
    else
      same=0
    fi
    mv "$file.next.png" "$file"
  done
  ((same == 2)) || fail "the window did not settle for a grab"
}

close_window() {
  local what=$1
  xdotool windowactivate --sync "$window"
  xdotool key alt+F4
  expect_exit_zero "$what"
}

# A. Every frame's top line runs above its controls, broken by its caption: the frames at their
# designed places (left, top, width, height) and their controls' top in them.
start_window_manager
launch
grab_settled "$work/plain.png"
# shellcheck disable=SC2054  # each element is one frame's x,y,width,height,children's top
frames=(8,8,169,49,16 8,56,169,49,16 8,104,169,49,16 8,152,169,89,16 8,280,169,49,17
        8,328,169,49,16 8,376,169,49,16)
convert "$work/plain.png" ppm:- | /usr/bin/python3 "$probe" frames "${frames[@]}" >"$work/frames.log" ||
  fail "frames: $(grep -v ': line at' "$work/frames.log")"
sed 's/^/ok: /' "$work/frames.log"

# B. The taskbar's text, the window's icon name, is the application title.
icon_name=$(xprop -id "$window" _NET_WM_ICON_NAME)
[[ $icon_name == "_NET_WM_ICON_NAME(UTF8_STRING) = \"$title\"" ]] || fail "icon name: $icon_name"
echo "ok: icon name \"$title\""
close_window "frames grabbed, closed by Alt+F4"

# C. Qt's -reverse mirrors nothing: the window's picture is the same, pixel for pixel.
launch_with_arguments -reverse
grab_settled "$work/reverse.png"
differing=$(compare -metric AE "$work/plain.png" "$work/reverse.png" "$work/reverse_diff.png" 2>&1) || true
[[ $differing == 0 ]] || fail "-reverse: $differing pixels differ from the window without it"
echo "ok: -reverse gives the same picture (0 pixels differ)"
close_window "-reverse, closed by Alt+F4"

# D. Without a session bus the program starts none and writes nothing: HOME and XDG_RUNTIME_DIR
# are empty folders and stay so (no ~/.dbus, no font cache, nothing of Qt's), and no process
# started on its behalf (dbus-launch, dbus-daemon) outlives it, in this run or an earlier one of
# this test (a bus started then would be found again on the display, and nothing started now).
# Such processes carry the test's mark; the test's own (the window manager) are left out.
mkdir -p "$work/no_bus/home" "$work/no_bus/runtime"
chmod 700 "$work/no_bus/runtime"
launch env -u DBUS_SESSION_BUS_ADDRESS HOME="$work/no_bus/home" \
  XDG_RUNTIME_DIR="$work/no_bus/runtime"
xdotool windowactivate --sync "$window"
# A press and a message: Tab to the button and Enter with no box ticked; Enter dismisses it.
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" >/dev/null ||
  fail "no bus: no message window"
xdotool key Return
wait_for 5 gone || fail "no bus: Enter did not dismiss the message window"
close_window "no session bus, closed by Alt+F4"
left_behind=$(find "$work/no_bus" -mindepth 2)
[[ -z $left_behind ]] || fail "no bus: written: $left_behind"
sleep 0.5
own=" $$ $BASHPID $(jobs -p | tr '\n' ' ') "
marked=()
for environ in /proc/[0-9]*/environ; do
  process=${environ#/proc/}
  process=${process%/environ}
  if [[ $own != *" $process "* ]] && grep -qaF "K3YZ_TEST_MARK=$K3YZ_TEST_MARK" "$environ" 2>/dev/null; then
    marked+=("$process")
  fi
done
if ((${#marked[@]} > 0)); then
  listing=$(IFS=,; ps -o pid=,args= -p "${marked[*]}" 2>/dev/null | tr "\n" ";" || true)
  kill "${marked[@]}" 2>/dev/null || true  # started by this test's programs
  fail "no bus: still running: $listing"
fi
echo "ok: without a session bus HOME and XDG_RUNTIME_DIR stay empty and no process is left"

# E. On a session bus of the test's own, with the accessibility bus enabled as a screen reader
# enables it and a listener on it. The bus's services keep their files in folders of the test's.
bus=$work/bus
mkdir -p "$bus/home" "$bus/runtime"
chmod 700 "$bus/runtime"
export_bus_environment() {
  export HOME=$bus/home XDG_RUNTIME_DIR=$bus/runtime XDG_CONFIG_HOME=$bus/home/.config \
    XDG_CACHE_HOME=$bus/home/.cache XDG_DATA_HOME=$bus/home/.local/share
}
(
  export_bus_environment
  exec dbus-daemon --session --nofork --print-address=3 3>"$bus/address" >"$bus/daemon.log" 2>&1
) &
has_address() { [[ -s $bus/address ]]; }
wait_for 10 has_address || fail "the test's session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$bus/address")
export DBUS_SESSION_BUS_ADDRESS
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
  >/dev/null || fail "the accessibility bus could not be enabled"
suppress_accessibility_key_copies
/usr/bin/python3 "$probe" listen >"$work/heard.log" 2>"$work/listener.log" &
listening() { grep -q '^listening' "$work/heard.log"; }
wait_for 10 listening || fail "the listener did not start: $(cat "$work/listener.log")"
heard() { grep -c -- "$1" "$work/heard.log" || true; }
tab=$'\t'  # the listener's field separator

# E1. The window is a frame named by its caption, with only the client area (the viewport of
# the window's scroll area) between it and each frame of the design.
launch
/usr/bin/python3 "$probe" window "$title" >"$work/window.log" 2>&1 || fail "$(cat "$work/window.log")"
grep -qx "window frame $caption" "$work/window.log" || fail "window: $(cat "$work/window.log")"
panels=$(grep -c "^panel .*: frame '$caption' > filler > panel '" "$work/window.log" || true)
((panels == 7)) || fail "frames under the window: $(cat "$work/window.log")"
echo "ok: the window is a frame \"$caption\"; each of its 7 frames is its grandchild"
sed -n '2p' "$work/window.log" | sed 's/^/ok: /'

# E2. A click at each inside corner of each box (3 pixels in) ticks or unticks it, a click
# beside it nothing: the boxes' rectangles in the client area (GroupBox1 at 8,152), each with a
# point of the frame outside every box.
boxes=("22 168 50 17 а..я 20 176" "22 192 50 17 А..Я 45 188" "22 216 50 17 а..Я 45 212"
       "78 168 50 17 a..z 100 164" "78 192 50 17 A..Z 100 212" "78 216 50 17 a..Z 100 236"
       "126 168 43 17 0..9 171 176" "126 192 43 17 !..{ 140 222")
expected_checks=()
xdotool windowactivate --sync "$window"
for box in "${boxes[@]}"; do
  read -r bx by bw bh name ox oy <<<"$box"
  xdotool mousemove --window "$window" --sync "$ox" "$oy" click 1
  for corner in "$((bx + 3)) $((by + 3))" "$((bx + bw - 4)) $((by + 3))" \
                "$((bx + 3)) $((by + bh - 4))" "$((bx + bw - 4)) $((by + bh - 4))"; do
    read -r cx cy <<<"$corner"
    xdotool mousemove --window "$window" --sync "$cx" "$cy" click 1
    sleep 0.3  # more than a double-click's interval apart
  done
  expected_checks+=("checked$tab$name${tab}1" "checked$tab$name${tab}0" "checked$tab$name${tab}1"
                   "checked$tab$name${tab}0")
done
all_heard() { (($(heard '^checked') >= ${#expected_checks[@]})); }
wait_for 5 all_heard || true
checks=$(grep '^checked' "$work/heard.log" || true)
[[ $checks == "$(printf '%s\n' "${expected_checks[@]}")" ]] ||
  fail "corner clicks: heard $(echo "$checks" | tr '\t\n' ' ;')"
echo "ok: clicks at the four inside corners of each of the 8 boxes ticked and unticked it; a" \
  "click beside it did nothing (${#expected_checks[@]} changes heard)"
close_window "boxes clicked, closed by Alt+F4"

# E3. Both fields' context menus, in the user's language: Qt's translation for the locale, the
# field's text selected by Tab, Down to the first item that can be chosen.
# The menu is a window of the program's own while it is open. Keys are sent only once it has
# opened, and once it has closed again: on a loaded machine, keys meant for the window could
# otherwise reach the menu, and Return choose one of its items.
menu_open() { (($(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l) > 1)); }
menu_closed() { ! menu_open; }
expect_menu_item() { # X Y EXPECTED_NAME: right-clicks there, Down, waits to hear the item
  local before
  before=$(heard "^focused${tab}menu item$tab")
  xdotool mousemove --window "$window" --sync "$1" "$2" click 3
  wait_for 5 menu_open || fail "$what: no menu opened"
  xdotool key Down
  item_heard() { (($(heard "^focused${tab}menu item$tab") > before)); }
  wait_for 5 item_heard || fail "$what: no menu item took the focus"
  focused=$(grep "^focused${tab}menu item$tab" "$work/heard.log" | tail -n 1 | cut -f3)
  xdotool key Escape
  wait_for 5 menu_closed || fail "$what: Escape did not close the menu"
  [[ $focused == "$3" ]] || fail "$what: the focused menu item is \"$focused\", expected \"$3\""
  echo "ok: $what: \"$focused\""
}
# glibc keeps the search path it builds from LOCPATH (one small block): not the program's to free.
# The frames' names without glibc's leading underscores, so that they match without glibc's debug
# symbols too (tests/locale_path_leak.h says why).
printf 'leak:argz_add_sep\nleak:argz_create_sep\n' >>"$work/lsan.supp"
menus_in() { # LOCALE CUT COPY: the names the items are heard by (tabs written \t)
  local locale=$1
  what="$locale, length field"
  launch env -u LANGUAGE LC_ALL="$locale" LOCPATH="$locales"
  xdotool windowactivate --sync "$window"
  # "а..я" ticked, eight Tabs to the length field (its text selected), its menu at its middle
  # (Edit1 at 16,24 in the client area).
  xdotool key --delay 30 space Tab Tab Tab Tab Tab Tab Tab Tab
  expect_menu_item 92 34 "$2"
  # Tab to the button, Enter: a password; three Tabs to the password field (Edit2 at 16,297).
  xdotool key --delay 30 Tab Return
  if ! wait_for 5 field_has_text "$work/menus.png" 5; then
    box_open && fail "$locale: no password, and a message window is open"
    fail "$locale: no password"
  fi
  xdotool key --delay 30 Tab Tab Tab
  what="$locale, password field"
  expect_menu_item 92 307 "$3"
  close_window "menus under $locale, closed by Alt+F4"
}
menus_in C.UTF-8 'Cut\tCtrl+X' 'Copy\tCtrl+C'
if [[ -n $locales && -d $locales/ru_RU.UTF-8 ]]; then
  menus_in ru_RU.UTF-8 'Вырезать\tCtrl+X' 'Копировать\tCtrl+C'
else
  echo "skipped: the Russian menus (no ru_RU.UTF-8 under \"$locales\")"
fi
unset DBUS_SESSION_BUS_ADDRESS

# ---------------------------------------------------------------------------------------------

# 5. Under an address-space limit a password that cannot fit is refused in the error box, and
# the window goes on. Not under AddressSanitizer, whose shadow memory needs far more room.
if program_under_asan; then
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
error_box=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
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

#!/usr/bin/env bash
# The password's hygiene in the real program on a real X server (Xvfb) under openbox:
#  1. the running window is not dumpable (its /proc folder belongs to root although it runs as
#     another user) and its core size limit is 0;
#  2. what it copies is marked for clipboard managers as a secret, pastes into another program
#     whole, and leaves the clipboard and the primary selection when the window closes;
#  3. after a second press no 12 consecutive characters of the first password are left in its
#     memory (read through /proc/PID/mem; as root only);
#  4. an assistive tool (pyatspi on the test's own session bus) hears no event longer than 4096
#     characters while a password of 10^7 characters is drawn and replaced, and is answered in
#     slices;
#  5. under a 1 GiB address-space limit a password of 120000000 characters is refused in the error
#     box, or drawn, copied and pasted whole; the window goes on (not under AddressSanitizer).
# Usage: x_server_secrets_test.sh PROGRAM MEMORY_TRACE_SCAN
set -euo pipefail

if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run openbox xdotool xprop xwininfo xclip dbus-daemon dbus-send setpriv \
              /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "x_server_secrets_test: $tool is missing (scripts/setup.sh test installs it)" >&2
      [[ ${CI:-} == true ]] && exit 1  # CI installs every tool: a skip there would hide a fault
      exit 77
    fi
  done
  if ! /usr/bin/python3 -c 'import pyatspi, Xlib' 2>/dev/null ||
     [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
    echo "x_server_secrets_test: python3-pyatspi, python3-xlib or at-spi2-core is missing" \
         "(scripts/setup.sh test installs them)" >&2
    [[ ${CI:-} == true ]] && exit 1
    exit 77
  fi
  # shellcheck source=tests/x_server_lib.sh
  source "$(dirname "$0")/x_server_lib.sh"
  run_on_own_xvfb "$@"
fi
shift
program=$1
scanner=$2
probe=$(dirname "$0")/x_server_secrets_probe.py
caption='qu1x k3yz'
title=$(basename "$program")  # the application title: "k3yz"
work=$(mktemp -d)
# shellcheck source=tests/x_server_lib.sh
source "$(dirname "$0")/x_server_lib.sh"
trap end_work EXIT

under_asan=false
program_under_asan && under_asan=true

# From the focus on the first box: tick the boxes given (1 to 8), type the length into Edit1 and
# press the button; the focus ends on the button.
press() {
  local length=$1 box key
  shift
  xdotool windowactivate --sync "$window"
  for box in 1 2 3 4 5 6 7 8; do
    key=Tab
    [[ " $* " == *" $box "* ]] && xdotool key space
    xdotool key "$key"
  done
  xdotool type --delay 10 "$length"
  xdotool key --delay 30 Tab Return
}
# From the button, after a press: a new length and a press again.
press_again() {
  xdotool key --delay 30 shift+Tab
  xdotool type --delay 10 "$1"
  xdotool key --delay 30 Tab Return
}
# From the button: Tab to the password field (which selects it all) and copy; back to the button.
# Returns once the copy is on the clipboard: the test's own text is there until then (a long
# press may still be drawing when the keys come).
copy_password() {
  printf 'before the copy' | xclip -i -selection clipboard
  xdotool key --delay 30 Tab Tab Tab ctrl+c shift+Tab shift+Tab shift+Tab
  copied() {
    timeout 10 xclip -o -selection clipboard -t TARGETS 2>/dev/null |
      grep -x x-kde-passwordManagerHint >/dev/null
  }
  wait_for 60 copied || fail "the copy did not reach the clipboard"
}
# The clipboard's text as another program pastes it (UTF8_STRING), into FILE.
paste_into() {
  timeout 30 xclip -o -selection clipboard >"$1"
}
# Alt+F4, once more if the first one came before the window manager had made the window active.
close_window() {
  xdotool windowactivate --sync "$window"
  xdotool key alt+F4
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  if ! wait_for 5 ended; then
    xdotool windowactivate --sync "$window" key alt+F4
  fi
  expect_exit_zero "$1"
}

start_window_manager

# 1. Not dumpable. The kernel gives the files in a non-dumpable process's /proc folder, its status
# among them, to root: run as root, the program runs as nobody here, with the X server's cookie
# and a runtime folder of its own.
if (($(id -u) == 0)); then
  share=$(mktemp -d)
  chmod 755 "$share"
  cp "$XAUTHORITY" "$share/xauthority"
  chmod 644 "$share/xauthority"
  mkdir -m 700 "$share/runtime"
  chown nobody "$share/runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups
           env HOME=/nonexistent XAUTHORITY="$share/xauthority" XDG_RUNTIME_DIR="$share/runtime")
  # A dumpable process of the same user, for comparison: its folder is its own.
  "${as_user[@]}" sleep 30 &
  sleeper=$!
  sleep 0.2
  [[ $(stat -c %U "/proc/$sleeper/status") == nobody ]] ||
    fail "a dumpable process's /proc/PID/status is not its own"
  kill "$sleeper"
else
  as_user=()
fi
launch "${as_user[@]}"
status_uid=$(awk '/^Uid:/ {print $2}' "/proc/$pid/status")
owner=$(stat -c %u "/proc/$pid/status")
((status_uid != 0 && owner == 0)) ||
  fail "the window (uid $status_uid) is dumpable: its /proc/PID/status belongs to uid $owner"
core_limit=$(awk '/^Max core file size/ {print $5, $6}' "/proc/$pid/limits")
[[ $core_limit == "0 0" ]] || fail "core size limit of the window: $core_limit"
echo "ok: the window (uid $status_uid, $(grep -E '^(Name|State):' "/proc/$pid/status" | tr -s '\t\n' ' '))" \
  "is not dumpable: /proc/$pid/status belongs to uid $owner; its core size limit is $core_limit"
close_window "not dumpable, closed by Alt+F4"
[[ -n ${share:-} ]] && rm -rf "$share"

# 2. The clipboard: the copy is marked as a secret and pastes whole; a mouse selection sets the
# primary selection; with a clipboard manager running (the probe's), neither holds the password
# once the window has closed, while another field's copy is handed to the manager as usual.
/usr/bin/python3 "$probe" manage "$work/manager.log" 2>"$work/manager.err" &
manager_ready() { grep -qx ready "$work/manager.log" 2>/dev/null; }
wait_for 10 manager_ready || fail "the clipboard manager did not start: $(cat "$work/manager.err")"
launch
press 40 7
copy_password
wait_for 5 paste_into "$work/pasted" || fail "nothing to paste after a copy"
[[ $(cat "$work/pasted") =~ ^[0-9]{40}$ ]] || fail "pasted: $(cat "$work/pasted")"
targets=$(timeout 10 xclip -o -selection clipboard -t TARGETS)
grep -qx x-kde-passwordManagerHint <<<"$targets" ||
  fail "the copy is not marked for clipboard managers: $(tr '\n' ' ' <<<"$targets")"
hint=$(timeout 10 xclip -o -selection clipboard -t x-kde-passwordManagerHint)
[[ $hint == secret ]] || fail "x-kde-passwordManagerHint is \"$hint\""
echo "ok: the copy pastes whole (40 digits) and is marked x-kde-passwordManagerHint: $hint"
# A triple click in the password field (Edit2 at 16,297 in the client area) selects it all.
xdotool mousemove --window "$window" --sync 60 305 click --repeat 3 --delay 80 1
primary_holds() { [[ $(timeout 10 xclip -o -selection primary) == "$(cat "$work/pasted")" ]]; }
wait_for 5 primary_holds || fail "the primary selection does not hold the password"
close_window "after a copy, closed by Alt+F4"
for selection in clipboard primary; do
  if timeout 10 xclip -o -selection "$selection" >"$work/left" 2>/dev/null && [[ -s $work/left ]]; then
    fail "the $selection holds \"$(cat "$work/left")\" after the window closed"
  fi
done
! grep -q '^saved' "$work/manager.log" || fail "the clipboard manager was handed the password"
echo "ok: the clipboard and the primary selection are empty once the window has closed"
# The length field's "10", copied, goes to the manager when the window closes.
launch
xdotool windowactivate --sync "$window"
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab ctrl+c
close_window "after a copy of the length, closed by Alt+F4"
saved_length() { grep -qx 'saved 2' "$work/manager.log"; }
wait_for 5 saved_length || fail "the manager did not save the length field's copy: $(cat "$work/manager.log")"
[[ $(timeout 10 xclip -o -selection clipboard) == 10 ]] || fail "the manager does not serve \"10\""
echo "ok: another field's copy is handed to the clipboard manager at the close as usual"
kill %?manage 2>/dev/null || true

# 3. No trace of a replaced password: 20000 characters from all eight sets are drawn, shown,
# copied and pasted (the window converts them to UTF-8 for the paste); then a press draws 12
# characters and they are copied in turn. The window's memory, read whole through /proc/PID/mem,
# holds the first password while it is shown (the scan's control), and none of it afterwards.
if (($(id -u) != 0)); then
  echo "skipped: reading a non-dumpable window's memory takes root"
else
  launch
  press 20000 1 2 3 4 5 6 7 8
  copy_password
  characters() { LC_ALL=C.UTF-8 wc -m <"$1"; }  # whatever the test's locale
  pasted_20000() { paste_into "$work/first" && (($(characters "$work/first") == 20000)); }
  wait_for 10 pasted_20000 ||
    fail "the first password did not paste ($(characters "$work/first") characters)"
  status=0
  "$scanner" "$pid" "$work/first" >"$work/scan.log" 2>&1 || status=$?
  ((status == 1)) || fail "the scan does not see the password the window shows: $(cat "$work/scan.log")"
  press_again 12
  copy_password
  pasted_12() { paste_into "$work/second" && (($(characters "$work/second") == 12)); }
  wait_for 10 pasted_12 || fail "the second password did not paste"
  status=0
  "$scanner" "$pid" "$work/first" >"$work/scan.log" 2>&1 || status=$?
  ((status == 0)) || fail "traces of the first password after the second press: $(cat "$work/scan.log")"
  echo "ok: no 12 characters of the first password in the window's memory after the second press" \
    "($(sed -n 's/.*: \(.* MiB\) read/\1/p' "$work/scan.log") read)"
  close_window "after the scan, closed by Alt+F4"
fi

# 4. Assistive tools: on a session bus of the test's own with the accessibility bus enabled, as a
# screen reader enables it, a listener hears everything while a password of 10^7 characters is
# drawn and then replaced: no event carries more than 4096 characters, and the slices add up to
# the whole password, inserted and then deleted.
bus=$work/bus
mkdir -p "$bus/home" "$bus/runtime"
chmod 700 "$bus/runtime"
(
  export HOME=$bus/home XDG_RUNTIME_DIR=$bus/runtime
  exec dbus-daemon --session --nofork --print-address=3 3>"$bus/address" >"$bus/daemon.log" 2>&1
) &
has_address() { [[ -s $bus/address ]]; }
wait_for 10 has_address || fail "the test's session bus did not start"
export DBUS_SESSION_BUS_ADDRESS HOME=$bus/home XDG_RUNTIME_DIR=$bus/runtime
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$bus/address")
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
  >/dev/null || fail "the accessibility bus could not be enabled"
suppress_accessibility_key_copies
/usr/bin/python3 "$probe" listen "$work/heard" "Сгенерированный пароль" 2>"$work/listener.log" &
listening() { [[ -s $work/heard ]]; }
wait_for 10 listening || fail "the listener did not start: $(cat "$work/listener.log")"
heard() { sed -n "s/.*\\b$1 \\(-\\?[0-9]*\\).*/\\1/p" "$work/heard"; }
launch
press 10000000 7
started=$(date +%s%N)
all_inserted() { (($(heard inserted) >= 10000000)); }
wait_for 120 all_inserted || fail "the listener heard $(cat "$work/heard")"
heard_in=$((($(date +%s%N) - started) / 1000000))
press_again 12
all_deleted() { (($(heard deleted) >= 10000000 && $(heard inserted) == 10000012)); }
wait_for 120 all_deleted || fail "after the second press the listener heard $(cat "$work/heard")"
(($(heard longest) <= 4096)) || fail "an event of $(heard longest) characters: $(cat "$work/heard")"
answer=$(heard answer)
((answer > 0 && answer <= 4096)) || fail "the field answered $answer characters for all of its text"
echo "ok: an assistive tool heard $(heard events) events, none longer than $(heard longest)" \
  "characters; 10^7 inserted in slices (all heard ${heard_in} ms after the keys of the press)," \
  "then deleted; asked for all of the text it got $answer"
close_window "with an assistive tool, closed by Alt+F4"

# 5. Under a 1 GiB address-space limit, where the window itself takes about 230 MiB: a copy and
# a paste either work or are refused in the error box, and the window goes on. 200000000
# characters take 5 bytes each, Password (which the field shares) and a paste's UTF-8: the press
# refuses them (or draws them, and they paste whole; the test's own text then takes the clipboard
# back, so that the window lets them go). 120000000 are drawn, copied and pasted whole into another
# program; a paste that asks for Latin-1 (STRING), for which Qt needs 3 bytes a character more,
# is refused in the error box (or fits, and pastes whole). Not under AddressSanitizer, whose
# shadow memory needs far more room.
if $under_asan; then
  echo "skipped: the address-space limit under AddressSanitizer"
  exit 0
fi
unset DBUS_SESSION_BUS_ADDRESS
box_closed() { ! box_open; }
dismiss_error_box() {
  xdotool key Return
  wait_for 5 box_closed || fail "Enter did not dismiss the error box"
}
# Pastes the clipboard (as TARGET) into FILE; either it is LENGTH digits or the error box is open.
paste_or_refusal() {
  local target=$1 file=$2 length=$3
  timeout 120 xclip -o -selection clipboard -t "$target" >"$file" 2>/dev/null || true
  if (($(stat -c %s "$file") == length)) && (($(tr -d 0-9 <"$file" | wc -c) == 0)); then
    outcome="pasted whole"
  elif [[ ! -s $file ]] && wait_for 10 box_open; then
    outcome="refused in the error box"
    dismiss_error_box
  else
    fail "a paste of $length characters as $target gave $(stat -c %s "$file") bytes and no error box"
  fi
  kill -0 "$pid" 2>/dev/null || fail "a paste as $target ended the program"
  rm -f "$file"
}
launch prlimit --as=$((1 << 30))
press 200000000 7
if wait_for 20 box_open; then
  echo "ok: 200000000 characters under a 1 GiB address-space limit: refused in the error box"
  dismiss_error_box
else
  copy_password
  paste_or_refusal UTF8_STRING "$work/paste" 200000000
  printf 'released' | xclip -i -selection clipboard
  sleep 1
  echo "ok: 200000000 characters under a 1 GiB address-space limit: drawn, a paste $outcome"
fi
kill -0 "$pid" 2>/dev/null || fail "the program ended"
press_again 120000000
sleep 1
box_open && fail "120000000 characters were refused under a 1 GiB limit"
copy_password
paste_or_refusal UTF8_STRING "$work/paste" 120000000
echo "ok: 120000000 characters drawn and copied under the limit, a paste $outcome"
paste_or_refusal STRING "$work/paste" 120000000
echo "ok: then a paste asking for Latin-1 $outcome (VmPeak" \
  "$(awk '/^VmPeak/ {print $2, $3}' "/proc/$pid/status"))"
press_again 12
copy_password
pasted_12() { paste_into "$work/short" && [[ $(cat "$work/short") =~ ^[0-9]{12}$ ]]; }
wait_for 10 pasted_12 || fail "no short password after the long ones"
echo "ok: the window goes on: a press of 12 characters, copied and pasted"
close_window "under the limit, closed by Alt+F4"

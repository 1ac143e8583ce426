# shellcheck shell=bash disable=SC2154,SC2034  # the sourcing test sets and reads its variables
# Shell helpers for the tests that run the real program on Xvfb under openbox. Sourced; they
# expect `work` (a scratch folder), `program`, `caption` (the main window's caption) and `title`
# (the application title, which the message window and the error box bear) to be set.

# Runs the test again ("$0" --inside ARGS) on an Xvfb server of its own. Sourced before `work` is
# set, only for this.
#
# The server listens on its display's abstract socket as well as on the one in /tmp. Abstract
# sockets are shared by every root on the machine's network (a chroot, a container on the host's
# network), so a display number already taken in another root makes this server fail to start,
# and xvfb-run -a tries the next number. Without it the server would start, and this test's
# programs, which try the abstract socket first, would talk to the other root's server. A random
# first number keeps such tries rare. -noreset: by default the server resets when its last client
# leaves, and a client connecting meanwhile is refused; the test's first xprop is such a last
# client, and openbox started right after it failed to open the display on a loaded machine.
# Xvfb's own messages go to a file that `fail` shows, removed once xvfb-run has ended (its own
# clean-up still writes to it).
run_on_own_xvfb() {
  local status=0
  XVFB_LOG=$(mktemp)
  export XVFB_LOG
  trap 'rm -f "$XVFB_LOG"' EXIT
  xvfb-run -a -n $((1000 + RANDOM % 9000)) -e "$XVFB_LOG" \
    -s "-screen 0 1024x768x24 -nolisten tcp -noreset" "$0" --inside "$@" || status=$?
  exit "$status"
}

if [[ -v work ]]; then
  # Under AddressSanitizer: libdbus (which Qt's X11 platform loads) keeps a block to the end; the
  # rest of the program is still checked for leaks. A test may add lines to the file.
  echo "leak:libdbus-1.so" >"$work/lsan.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
fi

# Once an assistive tool listens: Qt's accessibility bridge copies each key event while it asks
# the bus whether a listener takes the key, and a program that ends on a key (the Alt of Alt+F4)
# before the answer comes leaves that copy (88 bytes, allocated in libQt6Gui). Qt's symbols are not
# installed, so the library is the narrowest name there is; the runs before the tool listens are
# still checked whole.
suppress_accessibility_key_copies() {
  echo "leak:libQt6Gui.so" >>"$work/lsan.supp"
}

# Whether the program is built with AddressSanitizer. grep reads to the end (no -q): leaving at
# the first match, it could kill ldd, still writing, by SIGPIPE, and under pipefail that fails the
# pipeline as if the library were not there.
program_under_asan() {
  ldd "$program" | grep libasan >/dev/null
}

# Whether a window titled with the application title, the message window or the error box, is
# open.
box_open() {
  xdotool search --onlyvisible --name "^${title}\$" >/dev/null
}

# Ends the test's background programs, waits for them to go, then removes the scratch folder: a
# program still ending could write its log into the folder while it is being removed.
end_work() {
  local pids
  pids=$(jobs -p)
  if [[ -n $pids ]]; then
    kill $pids 2>/dev/null || true
    for _ in {1..100}; do
      kill -0 $pids 2>/dev/null || break
      sleep 0.05
    done
  fi
  rm -rf "$work" 2>/dev/null || { sleep 0.5; rm -rf "$work"; }
}

fail() {
  echo "${0##*/}: $*" >&2
  if [[ -s $work/program.log ]]; then
    sed 's/^/  program: /' "$work/program.log" >&2
  fi
  if [[ -n ${XVFB_LOG:-} && -s $XVFB_LOG ]]; then
    grep -v -e '^The XKEYBOARD keymap compiler' -e '^> ' -e '^Errors from xkbcomp are not fatal' \
      "$XVFB_LOG" | tail -n 20 | sed "s/^/  Xvfb on $DISPLAY: /" >&2
  fi
  exit 1
}

# shellcheck source=tests/wait_for.sh
source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

wm_check_window() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # *//p'
}

start_window_manager() {
  local before
  before=$(wm_check_window)
  openbox --sm-disable --replace "$@" >"$work/openbox.log" 2>&1 &
  # A replacing openbox announces a check window of its own. Until it has, the old one may still
  # be handing over, and a window mapped then is lost: wait for the new one, not for any.
  wm_checked() {
    local now
    now=$(wm_check_window)
    [[ -n $now && $now != "$before" ]]
  }
  if ! wait_for 30 wm_checked; then
    local reach
    reach=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1 | tail -n 1)
    fail "openbox did not start on $DISPLAY (xprop -root: $reach); its log:" \
      "$(tail -n 20 "$work/openbox.log")"
  fi
  sleep 0.2
}

# Outer geometry "x y width height": the client window's place less the frame the WM reports.
outer_geometry() {
  local id=$1 extents x y w h
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [[ -n $extents ]] || extents=0,0,0,0
  IFS=, read -r left right top bottom <<<"$extents"
  x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Starts the program (behind the command given, if any: prlimit execs it, keeping the pid) and
# sets `pid` and `window` (the window whose caption is exactly ours).
launch() {
  "$@" "$program" >"$work/program.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^${caption}\$" | head -n 1) ||
    fail "no visible window captioned \"$caption\""
  [[ $(xprop -id "$window" _NET_WM_NAME) == "_NET_WM_NAME(UTF8_STRING) = \"$caption\"" ]] ||
    fail "caption is $(xprop -id "$window" _NET_WM_NAME)"
}


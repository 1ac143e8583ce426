# shellcheck shell=bash disable=SC2154  # the sourcing test sets work, program and caption
# Shell helpers for the tests that run the real program on Xvfb under openbox. Sourced; they
# expect `work` (a scratch folder), `program` and `caption` (the main window's caption) to be set.

# Under AddressSanitizer: libdbus (which Qt's X11 platform loads) keeps a block to the end; the
# rest of the program is still checked for leaks. A test may add lines to the file.
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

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
  wait_for 30 wm_checked || fail "openbox did not start"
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


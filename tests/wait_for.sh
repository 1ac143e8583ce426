# shellcheck shell=bash disable=SC2154  # the sourcing test sets pid
# Sourced by the tests that wait on a display server and the programs it serves. The tests
# define `fail` and keep the program's process in `pid`.

# Polls `condition` (a command) every 50 ms for up to `seconds`.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 20))
  while ((tries-- > 0)); do
    if "$@"; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# Waits for the program to end by itself and checks its exit code.
expect_exit_zero() {
  local what=$1 status=0
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_for 10 ended || fail "$what: the program is still running"
  wait "$pid" || status=$?
  ((status == 0)) || fail "$what: exit code $status"
  echo "ok: $what, exit code 0"
}

# shellcheck shell=bash
# Sourced by the tests that wait on a display server and the programs it serves.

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

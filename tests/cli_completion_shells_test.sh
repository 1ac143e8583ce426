#!/usr/bin/env bash
# The zsh and fish completions of k3yz-cli, each driven in its shell: the long options that
# --help lists, and the set numbers of --sets, each once in the list.
# Usage: cli_completion_shells_test.sh COMPLETION_DIR K3YZ_CLI
set -uo pipefail
dir=$1
cli=$2
here=$(dirname "$0")

for shell in zsh fish; do
  if ! command -v "$shell" >/dev/null; then
    echo "cli_completion_shells_test: $shell is missing (scripts/setup.sh test installs it)" >&2
    [[ ${CI:-} == true ]] && exit 1  # CI installs every shell: a skip there would hide a fault
    exit 77
  fi
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# candidates SHELL LINE: what SHELL offers for LINE with the cursor at its end, sorted, on one
# line separated by spaces.
# shellcheck disable=SC2016  # $argv is fish's, expanded by fish
candidates() {
  case $1 in
    zsh) zsh -f "$here/zsh_complete.zsh" "$dir" "$2" ;;
    fish) fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$dir/k3yz-cli.fish" "$2" |
            cut -f1 ;;
  esac | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

# expect SHELL LINE "CANDIDATES"
expect() {
  local got
  got=$(candidates "$1" "$2")
  [[ $got == "$3" ]] || fail "$1, '$2': '$got', not '$3'"
}

listed=$(LANG=C LC_ALL=C "$cli" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' |
           grep -oE -- '--[a-z-]+' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[[ $listed == *--exclude-similar* && $listed == *--sets* ]] || fail "help lists '$listed'"

# zsh completes only in its line editor, on a terminal: driven through a pseudo-terminal, where
# one can be opened (a chroot without /dev/pts has none).
shells=(fish)
if zsh -f -c 'zmodload zsh/zpty && zpty probe true' 2>/dev/null; then
  shells+=(zsh)
else
  echo "cli_completion_shells_test: zsh skipped, no pseudo-terminal can be opened here"
fi
for shell in "${shells[@]}"; do
  expect "$shell" 'k3yz-cli --' "$listed"
  expect "$shell" 'k3yz-cli --c' '--check --count'
done
# zsh offers the numbers after what is typed of the list, fish the whole word.
if [[ ${shells[*]} == *zsh* ]]; then
  expect zsh 'k3yz-cli --sets ' '1 2 3 4 5 6 7 8'
  expect zsh 'k3yz-cli -s' '1 2 3 4 5 6 7 8'
  expect zsh 'k3yz-cli --sets=1,7,' '2 3 4 5 6 8'
  expect zsh 'k3yz-cli -s 8,1,2,3,4,5,' '6 7'
fi
expect fish 'k3yz-cli --sets ' '1 2 3 4 5 6 7 8'
expect fish 'k3yz-cli -s' '-s1 -s2 -s3 -s4 -s5 -s6 -s7 -s8'
expect fish 'k3yz-cli --sets=1,7,' '--sets=1,7,2 --sets=1,7,3 --sets=1,7,4 --sets=1,7,5 --sets=1,7,6 --sets=1,7,8'
expect fish 'k3yz-cli -s 8,1,2,3,4,5,' '8,1,2,3,4,5,6 8,1,2,3,4,5,7'

exit $((failures > 0))

#!/usr/bin/env bash
# The bash completion of k3yz-cli, driven in a bash started for it: every option of --help, and
# the set numbers of --sets one by one in a list.
# Usage: cli_completion_test.sh COMPLETION_FILE K3YZ_CLI
set -uo pipefail
completion=$1
cli=$2

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# complete WORD...: the candidates, sorted, one a line, for the command line WORD... with the
# cursor at the end of the last word (bash has split "--sets=1" into "--sets" "=" "1").
complete_words() {
  bash --norc --noprofile -c '
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _k3yz_cli
    printf "%s\n" "${COMPREPLY[@]}"' bash "$completion" "$@" | LC_ALL=C sort
}

# expect "CANDIDATES" WORD...: the candidates, separated by spaces, in any order.
expect() {
  local want
  want=$(tr ' ' '\n' <<<"$1" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ *$//')
  shift
  local got
  got=$(complete_words "$@" | tr '\n' ' ' | sed 's/ $//')
  [[ $got == "$want" ]] || fail "$*: '$got', not '$want'"
}

registered=$(bash --norc --noprofile -c 'source "$1"; complete -p k3yz-cli' bash "$completion")
[[ $registered == "complete -F _k3yz_cli k3yz-cli" ]] || fail "registered as '$registered'"

# The long options are those --help lists.
listed=$(LANG=C LC_ALL=C "$cli" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
expect "$listed" k3yz-cli --
[[ $listed == *--exclude-similar* && $listed == *--sets* ]] || fail "help lists '$listed'"
expect "--sets --speed" k3yz-cli --s
expect "--check --count" k3yz-cli -l 5 --c
expect "-B -V -c -h -j -l -n -q -r -s $listed" k3yz-cli -

# Set numbers, each once, after what is already in the list.
expect "1 2 3 4 5 6 7 8" k3yz-cli --sets ""
expect "1 2 3 4 5 6 7 8" k3yz-cli -s ""
expect "7,1 7,2 7,3 7,4 7,5 7,6 7,8" k3yz-cli --sets 7,
expect "1,2,3 1,2,4 1,2,5 1,2,6 1,2,7 1,2,8" k3yz-cli --sets = 1,2,
expect "1 2 3 4 5 6 7 8" k3yz-cli --sets =
expect "8,1,2,3,4,5,6,7" k3yz-cli -s 8,1,2,3,4,5,6,
expect "6,7" k3yz-cli --se 6,7
# Numbers have nothing to offer.
expect "" k3yz-cli -l ""
expect "" k3yz-cli --count ""

exit $((failures > 0))

#!/usr/bin/env bash
# What is Windows's own in k3yz-cli.exe, run under wine: Unicode to a console, UTF-8 with "\n"
# line ends to a pipe and a file, arguments outside the ANSI code page taken whole, and the
# decimal separator of the user's locale.
# Usage: windows_cli_test.sh K3YZ_CLI LOCALE_DIR   (K3YZ_CLI runs k3yz-cli.exe under wine;
#        LOCALE_DIR holds ru_RU.UTF-8)
set -uo pipefail
cli=$1
locales=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8  # the ANSI code page is then 1252, which has no Cyrillic and no CJK

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The separator of the user's locale, which wine takes from LC_ALL (the texts stay English: the
# Windows build has no gettext). First: the host of a console below may still start up after its
# program has ended, in the C locale, and wine's user locale is the last started program's.
LOCPATH=$locales LC_ALL=ru_RU.UTF-8 "$cli" --report --sets 7 --speed 110000 >"$work/report"
grep -q '^S = V × T / P: 9,504E15$' "$work/report" || fail "Russian separator: $(<"$work/report")"
LC_ALL=C.UTF-8 "$cli" --report --sets 7 --speed 110000 >"$work/report"
grep -q '^S = V × T / P: 9.504E15$' "$work/report" || fail "full stop: $(<"$work/report")"

# To a console: script(1) gives wine a terminal, and wine a console for it. UTF-8 written to a
# console whose code page is 437 would come out as box-drawing characters. A root without
# pseudo-terminals (a chroot with no /dev/pts) cannot have one.
if script -qec true /dev/null >/dev/null 2>&1; then
  script -qec "'$cli' --sets 1 --length 8" /dev/null >"$work/console"
  letters=$(tr -d '\r' <"$work/console" | sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g')
  [[ $letters =~ ^[йцукенгшщзхъфывапролджэячсмитьбю]{8}$ ]] ||
    fail "console: '$letters' ($(od -An -tx1 "$work/console" | head -c 120))"
  script -qec "'$cli' --bogus-ё" /dev/null >"$work/console"
  grep -q "unknown option '--bogus-ё'" "$work/console" ||
    fail "console, standard error: $(<"$work/console")"
else
  echo "skipped: the console, for want of a pseudo-terminal"
fi

# To a pipe and a file: the same bytes as on Linux, "\n" alone at a line's end.
"$cli" --sets 1 --count 3 | od -An -tx1 >"$work/pipe"
grep -q '0d' "$work/pipe" && fail "a carriage return in the pipe"
"$cli" --sets 1 --count 3 >"$work/file"
[[ $(wc -l <"$work/file") == 3 && $(LC_ALL=C wc -c <"$work/file") == 63 ]] ||
  fail "file: $(od -An -c "$work/file" | head -n 3)"

# An argument in none of the ANSI code pages comes back whole in the message.
"$cli" --密码 >/dev/null 2>"$work/err"
grep -q "unknown option '--密码'" "$work/err" || fail "non-ANSI argument: $(<"$work/err")"

exit $((failures > 0))

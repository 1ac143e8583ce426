#!/usr/bin/env bash
# The built k3yz-cli itself: exit statuses, standard output and standard error.
# Usage: cli_exe_test.sh K3YZ_CLI [LOCALE_DIR]  (LOCALE_DIR holding ru_RU.UTF-8, optional)
set -uo pipefail
cli=$1
locales=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: sets status, out and err.
run() {
  "$cli" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(<"$work/out")
  err=$(<"$work/err")
}

run --sets 7 --length 12 --quiet
[[ $status == 0 && $out =~ ^[0-9]{12}$ && -z $err ]] || fail "12 digits: $status '$out' '$err'"

run --sets=1 --count 3 --quiet
mapfile -t lines <"$work/out"
[[ $status == 0 && ${#lines[@]} == 3 ]] || fail "three lines: $status ${#lines[@]}"
for line in "${lines[@]}"; do
  # Ten Cyrillic small letters, two bytes each in UTF-8.
  [[ $(printf %s "$line" | LC_ALL=C wc -c) == 20 ]] || fail "Cyrillic line '$line'"
  printf %s "$line" | iconv -f UTF-8 -t UTF-8 >/dev/null || fail "not UTF-8: '$line'"
done

run --sets 7
[[ $status == 0 && $out == *"Наименьшая длина, выдерживающая S: 17" ]] || fail "report: '$out'"

run --bogus
[[ $status == 2 && -z $out && $err == "k3yz-cli: неизвестный параметр «--bogus»"$'\n'* ]] ||
  fail "unknown option: $status '$err'"

run --length 5
[[ $status == 2 && -z $out && $err == "Не задан алфавит пароля." ]] || fail "no set: $status '$err'"

run --length 1e3 --sets 7
[[ $status == 2 && -z $out && $err == "Введено неверное значение"* ]] || fail "bad length: '$err'"

run --version
[[ $status == 0 && $out == "k3yz-cli (qu1x k3yz) "* && -z $err ]] || fail "version: '$out'"

run --help
[[ $status == 0 && $out == "Использование: k3yz-cli"* ]] || fail "help: '$out'"

if command -v python3 >/dev/null; then
  run --json --sets 8 --length 200 --count 20
  [[ $status == 0 ]] || fail "json: $status"
  python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))
assert len(d["passwords"]) == 20 and all(len(p) == 200 for p in d["passwords"])
assert d["report"]["positions"] == 31 and d["report"]["meets"] is True' "$work/out" ||
    fail "json does not read back"
fi

# The separator of the user's locale, as in the window's fields.
if [[ -n $locales && -d $locales/ru_RU.UTF-8 ]]; then
  # glibc keeps the path that LOCPATH names for good: not ours to free.
  ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 LOCPATH=$locales LC_ALL=ru_RU.UTF-8 \
    run --sets 7 --speed 110000
  [[ $out == *"S = V × T / P: 9,504E15"* && $out == *"Энтропия Шеннона: 3,2776 бит"* ]] ||
    fail "comma separator: '$out'"
fi

# A closed or full standard output is a failure, not success, for every kind of output.
for arguments in "--sets 7" "--help" "--version"; do
  # shellcheck disable=SC2086
  "$cli" $arguments >&- 2>"$work/err"
  status=$?
  [[ $status == 1 ]] || fail "closed stdout, $arguments: $status '$(<"$work/err")'"
  if [[ -w /dev/full ]]; then
    # shellcheck disable=SC2086
    "$cli" $arguments >/dev/full 2>"$work/err"
    status=$?
    [[ $status == 1 ]] || fail "full stdout, $arguments: $status '$(<"$work/err")'"
  fi
done

exit $((failures > 0))

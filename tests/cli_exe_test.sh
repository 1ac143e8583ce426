#!/usr/bin/env bash
# The built k3yz-cli itself: exit statuses, standard output and standard error, in the C locale
# and in Russian, its catalogue found beside it in the build tree, under an address-space cap.
# Usage: cli_exe_test.sh K3YZ_CLI LOCALE_DIR [SANITIZED [TRANSLATED]]
#   LOCALE_DIR holds ru_RU.UTF-8; SANITIZED is 1 where no address-space cap can be applied (an
#   AddressSanitizer build, a program run by an emulator); TRANSLATED is 0 in a build without
#   gettext, which speaks English only.
set -uo pipefail
cli=$1
locales=$2
sanitized=${3:-0}
translated=${4:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# glibc keeps the path that LOCPATH names for good: not ours to free.
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run LOCALE ARGS...: sets status, out and err. LOCALE is C or ru (the tests' ru_RU.UTF-8); the
# variables that could outrank it are cleared.
run() {
  local locale=$1
  shift
  local -a environment=(env -u LANGUAGE -u LC_MESSAGES -u LC_NUMERIC -u LC_ALL)
  if [[ $locale == ru ]]; then
    environment+=(LOCPATH="$locales" LC_ALL=ru_RU.UTF-8)
  else
    environment+=(LANG=C)
  fi
  "${environment[@]}" "$cli" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(<"$work/out")
  err=$(<"$work/err")
}

# expect STATUS OUT_REGEX ERR LOCALE ARGS...: the whole of stdout matches the extended regular
# expression OUT_REGEX, stderr is ERR exactly.
expect() {
  local want_status=$1 want_out=$2 want_err=$3
  shift 3
  [[ $1 == ru && $translated != 1 ]] && return
  run "$@"
  if [[ $status != "$want_status" || ! $out =~ ^${want_out}$ || $err != "$want_err" ]]; then
    fail "$*: status $status, out '$out', err '$err'"
  fi
}

try="Try 'k3yz-cli --help'."
input_en="An incorrect value was entered for the number of characters in the password, or for the speed at which an attacker tries passwords."
alphabet_en="The password alphabet has not been set."
input_ru="Введено неверное значение количества символов в пароле, или скорости перебора паролей злоумышленником."
alphabet_ru="Не задан алфавит пароля."
short_en="k3yz-cli: the password does not meet S: 15.1954 bits short"
short_ru="k3yz-cli: пароль не выдерживает S: не хватает 15,1954 бит"
latin='[a-zA-Z0-9]'

#      status stdout                          stderr           locale arguments
expect 0 "${latin}{10}"                       ""               C
expect 0 "${latin}{10}"                       ""               ru
expect 0 "[0-9]{16}"                          ""               C  -l16 -s7
expect 0 "[0-9]{16}"                          ""               C  --length=16 --sets 7
expect 0 "([a-z]{4}"$'\n'"){2}[a-z]{4}"       ""               C  -n3 -l 4 -s4
expect 0 "([a-z]{4}"$'\n'"){2}[a-z]{4}"       ""               C  --count 3 --len=4 --se=4 --
expect 0 "[0-9]{17}"                          ""               C  --check -l17 -s7
expect 3 "[0-9]{10}"                          "$short_en"      C  -c -s7
expect 3 "[0-9]{10}"                          "$short_ru"      ru -c -s7
expect 0 "[a-km-zAC-FHJ-NP-Z2-579]{40}"        ""               C  -B -l40
expect 2 ""                                   "$alphabet_en"   C  --sets ''
expect 2 ""                                   "$alphabet_ru"   ru -s ''
expect 2 ""                                   "$input_en"      C  -l 1e3
expect 2 ""                                   "$input_ru"      ru -l 1e3
expect 2 ""                                   "$input_en"$'\n'"$alphabet_en" C -l x -s ''
expect 2 ""                                   "k3yz-cli: unknown option '--bogus'"$'\n'"$try" C --bogus
expect 2 ""                                   "k3yz-cli: неизвестный параметр «--bogus»"$'\n'"Справка: k3yz-cli --help" ru --bogus
expect 2 ""                                   "k3yz-cli: unknown option '-x'"$'\n'"$try" C -jx
expect 2 ""                                   "k3yz-cli: option '-l' requires an argument"$'\n'"$try" C -l
expect 2 ""                                   "k3yz-cli: extra operand '7'"$'\n'"$try" C 7
expect 0 "k3yz-cli \(qu1x k3yz\) [0-9.]+"     ""               C  -V
expect 0 "Usage: k3yz-cli \[OPTION\]\.\.\..*" ""               C  -h
expect 0 "Использование: k3yz-cli.*"          ""               ru --help

# The report in the locale's language and with its separator; JSON with "." in every locale.
run C -r -s7 --speed 110000
[[ $status == 0 && $out == *$'\n'"S = V × T / P: 9.504E15"$'\n'* && $out == *"Shannon entropy: 3.2776 bits per character"* ]] ||
  fail "English report: '$out'"
run ru -r -s7 --speed 110000
[[ $translated != 1 ]] || [[ $status == 0 && $out == *$'\n'"S = V × T / P: 9,504E15"$'\n'* && $out == *"Энтропия Шеннона: 3,2776 бит на символ"* ]] ||
  fail "Russian report: '$out'"
if command -v python3 >/dev/null; then
  for locale in C ru; do
    run "$locale" --json --sets 8 --length 200 --count 20 --speed 110000
    [[ $status == 0 ]] || fail "json, $locale: $status"
    python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))
assert len(d["passwords"]) == 20 and all(len(p) == 200 for p in d["passwords"])
r = d["report"]
assert r["positions"] == 31 and r["meets"] is True
assert r["guess_bound"] == "9.504E15" and r["guess_probability"] == "1E-7"' "$work/out" ||
      fail "json does not read back, $locale: '$out'"
  done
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
    [[ $status == 1 && $(<"$work/err") == "k3yz-cli: cannot write the output" ]] ||
      fail "full stdout, $arguments: $status '$(<"$work/err")'"
  fi
done

# Under a 1 GiB address-space cap the password and one block fit where the window's press, with
# its field's copy, would not: the check lets it through, and its first bytes are proof enough
# (it is written out a slice at a time); the reader then leaves, and the rest ends in SIGPIPE.
# AddressSanitizer's shadow memory rules the cap out.
if [[ $sanitized != 1 ]] && command -v prlimit >/dev/null; then
  first=$(prlimit --as=$((1 << 30)) "$cli" --sets 7 --length 400000000 2>"$work/err" | head -c 16)
  [[ $first =~ ^[0-9]{16}$ && -z $(<"$work/err") ]] ||
    fail "400000000 digits under 1 GiB: '$first' '$(<"$work/err")'"
fi

exit $((failures > 0))

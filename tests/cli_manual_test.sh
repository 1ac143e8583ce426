#!/usr/bin/env bash
# The manual page k3yz-cli(1): man reads it without a warning (as lintian asks it to), and it
# says of every option and exit status what --help says.
# Usage: cli_manual_test.sh MANUAL_PAGE K3YZ_CLI
set -uo pipefail
page=$1
cli=$2
command -v man >/dev/null || { echo "no man (man-db)"; exit 77; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man warns: $warnings"

# One line a paragraph, blanks squeezed.
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=2000 man -E UTF-8 -l "$page" 2>/dev/null | sed 's/^ *//; s/  */ /g')
grep -q '^k3yz-cli - draw passwords and judge them against a guessing bound$' <<<"$rendered" || fail "no NAME line: $(head -5 <<<"$rendered")"

# The help's options and exit statuses, each as one line "HEAD|DESCRIPTION", continuation
# lines (indented to the description's column) joined to theirs.
entries=$(LANG=C LC_ALL=C "$cli" --help | awk '
  function flush() { if (head != "") print head "|" text; head = "" }
  /^  (-[a-zA-Z], |    )--/ || /^  [0-9]   / {
    flush()
    line = $0; sub(/^ +/, "", line)
    split(line, parts, /  +/)
    head = parts[1]; text = substr(line, length(parts[1]) + 1); sub(/^ +/, "", text)
    next
  }
  /^                           / && head != "" { line = $0; sub(/^ +/, "", line); text = text " " line; next }
  { flush() }
  END { flush() }')
count=0
while IFS='|' read -r head text; do
  count=$((count + 1))
  # A short tag shares its line with the text.
  grep -qxF -- "$head $text" <<<"$rendered" && continue
  grep -qxF -- "$head" <<<"$rendered" || fail "the manual page has no line '$head'"
  grep -qxF -- "$text" <<<"$rendered" || fail "the manual page does not say '$text' (of $head)"
done <<<"$entries"
# Twelve options and four exit statuses.
[[ $count == 16 ]] || fail "$count entries read from --help"

exit $((failures > 0))

#!/usr/bin/env bash
# Every text the command line marks for translation has its Russian translation, and the
# catalogue holds none that the code no longer uses.
# Usage: cli_catalogue_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
for tool in xgettext msgcmp msgmerge; do
  command -v "$tool" >/dev/null || { echo "no $tool (gettext)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Its warnings about non-ASCII texts (×, ≤) only when it fails.
xgettext --language=C++ --from-code=UTF-8 --keyword=Tr --keyword=N_ \
  -o "$work/k3yz-cli.pot" "$source_dir"/cli/*.cpp 2>"$work/xgettext.log" ||
  { cat "$work/xgettext.log" >&2; exit 1; }
# Every message of the code translated (msgcmp names those that are not).
msgcmp "$source_dir/po/ru.po" "$work/k3yz-cli.pot"
# No translation left over from texts the code dropped.
msgmerge --quiet --no-fuzzy-matching -o "$work/merged.po" "$source_dir/po/ru.po" "$work/k3yz-cli.pot"
if grep -n '^#~' "$work/merged.po"; then
  echo "ru.po holds texts the code no longer uses (above)" >&2
  exit 1
fi

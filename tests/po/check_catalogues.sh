#!/usr/bin/env bash
# Each PO file is whole and sound: msgfmt --check passes (the header, and a
# format string or a line break at either end that differs from its
# source), and every message is translated, none fuzzy. With --pot, every
# message of the template is in each file, so a source text changed
# since the last msgmerge is caught as well.
#
#   tests/po/check_catalogues.sh [--pot TEMPLATE] PO_FILE...
set -u

pot=
if [ "${1:-}" = --pot ]; then
  pot=${2:?usage: check_catalogues.sh [--pot TEMPLATE] PO_FILE...}
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: check_catalogues.sh [--pot TEMPLATE] PO_FILE..." >&2; exit 2; }
for tool in msgfmt msgcmp; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing (scripts/install-deps: gettext)"; exit 1; }
done

failed=0
for po in "$@"; do
  # msgfmt writes its statistics on stderr, in English only under C.
  if ! out=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
    echo "FAIL: $po: msgfmt --check: $out"
    failed=1
    continue
  fi
  # One line, "N translated messages.": a warning, a fuzzy or untranslated
  # count, or no message at all fails.
  if ! [[ $out =~ ^([0-9]+)\ translated\ messages?\.$ ]] || [ "${BASH_REMATCH[1]}" = 0 ]; then
    echo "FAIL: $po: $out (every message translated, none fuzzy)"
    failed=1
    continue
  fi
  stats=$out
  if [ -n "$pot" ] && ! out=$(LC_ALL=C msgcmp "$po" "$pot" 2>&1); then
    echo "FAIL: $po lacks messages of $pot (msgmerge it): $out"
    failed=1
    continue
  fi
  echo "$po: $stats"
done
exit $failed

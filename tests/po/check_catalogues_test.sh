#!/usr/bin/env bash
# tests/po/check_catalogues.sh passes a whole catalogue and fails each kind
# of unfinished or unsound one, naming the file.
#
#   tests/po/check_catalogues_test.sh SOURCE_DIR
set -u

root=${1:?usage: check_catalogues_test.sh SOURCE_DIR}
check="$root/tests/po/check_catalogues.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

header='msgid ""
msgstr ""
"Project-Id-Version: test\n"
"PO-Revision-Date: 2026-01-01 00:00+0000\n"
"Last-Translator: Test <test@example.invalid>\n"
"Language-Team: Test <test@example.invalid>\n"
"Language: es\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"
'
good='
msgid "cloud of points"
msgstr "nube de puntos"

#, c-format
msgid "%d points"
msgstr "%d puntos"

msgid "two\nlines\n"
msgstr "dos\nlíneas\n"
'
cat >"$work/template.pot" <<EOF2
$header
msgid "cloud of points"
msgstr ""

#, c-format
msgid "%d points"
msgstr ""

msgid "two\nlines\n"
msgstr ""
EOF2

# name | expected (pass/fail) | the file's body after the header | with --pot
cases=(
  "whole|pass|$good|pot"
  "one untranslated|fail|$good
msgid \"regression line\"
msgstr \"\"|"
  "one fuzzy|fail|$good
#, fuzzy
msgid \"regression line\"
msgstr \"recta de regresión\"|"
  "a format that differs|fail|
#, c-format
msgid \"%d points\"
msgstr \"%s puntos\"|"
  "a line break lost at the end|fail|
msgid \"two\\nlines\\n\"
msgstr \"dos\\nlíneas\"|"
  "no message|fail||"
  "a message of the template missing|fail|
msgid \"cloud of points\"
msgstr \"nube de puntos\"|pot"
)
for case in "${cases[@]}"; do
  IFS='|' read -r -d '' name expected body pot <<<"$case"
  pot=${pot%$'\n'}
  po="$work/$(tr ' ' _ <<<"$name").po"
  printf '%s%s\n' "$header" "$body" >"$po"
  args=()
  [ "$pot" = pot ] && args=(--pot "$work/template.pot")
  out=$(bash "$check" "${args[@]}" "$po" 2>&1)
  rc=$?
  case $expected in
    pass) [ $rc = 0 ] && [ "$out" = "$po: 3 translated messages." ] || { echo "FAIL: $name: the check gave $rc: $out"; failed=1; } ;;
    fail)
      [ $rc = 1 ] || { echo "FAIL: $name: the check exited with $rc, expected 1: $out"; failed=1; }
      grep -qF "FAIL: $po" <<<"$out" || { echo "FAIL: $name: the check does not name the file: $out"; failed=1; }
      ;;
  esac
done

# Several files: a bad one among good ones fails the whole, and each is
# checked.
printf '%s%s\n' "$header" "$good" >"$work/a.po"
printf '%s%s\nmsgid "mean"\nmsgstr ""\n' "$header" "$good" >"$work/b.po"
cp "$work/a.po" "$work/c.po"
out=$(bash "$check" "$work/a.po" "$work/b.po" "$work/c.po" 2>&1)
rc=$?
[ $rc = 1 ] || { echo "FAIL: one bad file of three: the check exited with $rc: $out"; failed=1; }
[ "$(grep -c 'translated messages' <<<"$out")" = 3 ] || { echo "FAIL: not every file was checked: $out"; failed=1; }

[ $failed = 0 ] || exit 1
echo "catalogue check test passed: ${#cases[@]} cases"

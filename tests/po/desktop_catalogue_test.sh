#!/usr/bin/env bash
# The desktop catalogue domain (po/desktop): its template is what
# po/desktop/make-pot.sh writes from the desktop entry and the AppStream
# metadata today, LINGUAS names exactly its PO files, and each of them is
# whole (tests/po/check_catalogues.sh, against that template).
#
#   tests/po/desktop_catalogue_test.sh SOURCE_DIR
set -u

root=${1:?usage: desktop_catalogue_test.sh SOURCE_DIR}
po="$root/po/desktop"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

"$po/make-pot.sh" "$work/template.pot" >"$work/make-pot.log" 2>&1 ||
  { echo "FAIL: po/desktop/make-pot.sh failed: $(cat "$work/make-pot.log")"; exit 1; }
# The creation date is the only line that changes from run to run.
undated() { grep -v '^"POT-Creation-Date: ' "$1"; }
difference=$(diff <(undated "$po/veldamor-desktop.pot") <(undated "$work/template.pot")) ||
  fail "po/desktop/veldamor-desktop.pot is not what the templates give (po/desktop/make-pot.sh po/desktop/veldamor-desktop.pot, then msgmerge):
$difference"

# msgfmt -d takes the languages from LINGUAS: a PO file it does not name
# would never reach the installed files.
linguas=$(sed 's/#.*//' "$po/LINGUAS" | tr -s ' \t' '\n\n' | grep -v '^$' | sort)
files=$(cd "$po" && ls -- *.po 2>/dev/null | sed 's/\.po$//' | sort)
[ -n "$linguas" ] || fail "po/desktop/LINGUAS names no language"
[ "$linguas" = "$files" ] || fail "po/desktop/LINGUAS names '$(echo $linguas)', the PO files are '$(echo $files)'"

pos=()
for lang in $linguas; do pos+=("$po/$lang.po"); done
bash "$root/tests/po/check_catalogues.sh" --pot "$work/template.pot" "${pos[@]}" || failed=1

[ $failed = 0 ] || exit 1
echo "desktop catalogue test passed: $(echo $linguas)"

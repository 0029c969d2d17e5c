#!/usr/bin/env bash
# The manual page's catalogue domain (po/man): its template is what po4a
# takes from data/veldamor.1 today, and each language's catalogue is whole
# against it (tests/po/check_catalogues.sh), so that the translated pages
# the build writes hold no English paragraph.
#
#   tests/po/man_catalogue_test.sh SOURCE_DIR
set -u

root=${1:?usage: man_catalogue_test.sh SOURCE_DIR}
command -v po4a >/dev/null 2>&1 || { echo "FAIL: po4a is missing (scripts/install-deps)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# po4a brings the template up to date in a copy.
mkdir -p "$work/data" "$work/po"
cp "$root/data/veldamor.1" "$work/data/"
cp -R "$root/po/man" "$work/po/"
(cd "$work" && po4a --quiet --no-translations po/man/po4a.cfg) >"$work/po4a.log" 2>&1 ||
  { echo "FAIL: po4a failed: $(cat "$work/po4a.log")"; exit 1; }
undated() { grep -v '^"POT-Creation-Date: ' "$1"; }
difference=$(diff <(undated "$root/po/man/veldamor-man.pot") <(undated "$work/po/man/veldamor-man.pot")) || {
  echo "FAIL: po/man/veldamor-man.pot is not what data/veldamor.1 gives: run scripts/update-catalogues and translate:
$difference"
  failed=1
}
pos=("$root"/po/man/*.po)
bash "$root/tests/po/check_catalogues.sh" --pot "$work/po/man/veldamor-man.pot" "${pos[@]}" || failed=1

[ $failed = 0 ] || exit 1
echo "manual page catalogue test passed: ${#pos[@]} languages"

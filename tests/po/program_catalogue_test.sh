#!/usr/bin/env bash
# The program's catalogue domain (po/): its template is what
# scripts/update-catalogues gathers from the sources today, and each
# language's catalogue is whole against it (tests/po/check_catalogues.sh:
# nothing untranslated or fuzzy, formats as the source's).
#
#   tests/po/program_catalogue_test.sh SOURCE_DIR
set -u

root=${1:?usage: program_catalogue_test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

"$root/scripts/update-catalogues" --pot "$work/veldamor.pot" >"$work/log" 2>&1 ||
  { echo "FAIL: scripts/update-catalogues failed: $(cat "$work/log")"; exit 1; }
# The creation date is the only line that changes from run to run.
undated() { grep -v '^"POT-Creation-Date: ' "$1"; }
difference=$(diff <(undated "$root/po/veldamor.pot") <(undated "$work/veldamor.pot")) || {
  echo "FAIL: po/veldamor.pot is not what the sources give: run scripts/update-catalogues and translate:
$difference"
  failed=1
}
bash "$root/tests/po/check_catalogues.sh" --pot "$work/veldamor.pot" "$root/po/es.po" "$root/po/en.po" || failed=1

[ $failed = 0 ] || exit 1
echo "program catalogue test passed"

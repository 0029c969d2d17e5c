#!/usr/bin/env bash
# The program's catalogue domain (po/): its template is what
# scripts/update-catalogues gathers from the sources today, and each
# language's catalogue is whole against it (tests/po/check_catalogues.sh:
# nothing untranslated or fuzzy, formats as the source's); and the script,
# run again on the tree, changes none of the catalogues.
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

# On an unchanged tree scripts/update-catalogues changes nothing, the
# dates in the templates' headers included: a copy of what it reads and
# writes, run on, is byte for byte the same.
copy="$work/tree"
mkdir -p "$copy/data" "$copy/scripts"
cp -R "$root/src" "$root/po" "$copy/"
cp "$root/data/veldamor.1" "$copy/data/"
cp "$root/scripts/update-catalogues" "$copy/scripts/"
"$copy/scripts/update-catalogues" >"$work/update.log" 2>&1 ||
  { echo "FAIL: scripts/update-catalogues failed on a copy of the tree: $(cat "$work/update.log")"; exit 1; }
changed=$(diff -r "$root/po" "$copy/po") || {
  echo "FAIL: scripts/update-catalogues changed the catalogues of an unchanged tree (or they are not up to date: run it and translate):
$changed"
  failed=1
}

[ $failed = 0 ] || exit 1
echo "program catalogue test passed"

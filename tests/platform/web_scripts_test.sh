#!/usr/bin/env bash
# The browser build's files stay small enough to read whole: no file of
# src/platform/web/ (the pages' scripts, one concern each, their templates,
# the web backend) is over 700 lines. It also plants a long script in a
# copy of the folder, and fails unless it catches it.
#
#   tests/platform/web_scripts_test.sh [SOURCE_ROOT]   (default: this repository)
set -u

root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
web="$root/src/platform/web"
[ -d "$web/page" ] && [ -d "$web/review" ] && [ -d "$web/shared" ] ||
  { echo "FAIL: no page/, review/ and shared/ under $web"; exit 1; }
limit=700

# check FOLDER: prints every file of it over the limit, returns 1 if there
# is one.
check() {
  local failed=0 file lines
  while IFS= read -r -d '' file; do
    lines=$(wc -l <"$file")
    if [ "$lines" -gt $limit ]; then
      echo "FAIL: ${file#"$1/"} has $lines lines, more than $limit: split it by what it does"
      failed=1
    fi
  done < <(find "$1" -type f -print0)
  return $failed
}

check "$web" || exit 1

# A script one line too long, in a copy.
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -R "$web/." "$copy/"
script=$(find "$copy/page" -name '*.js' | head -1)
while [ "$(wc -l <"$script")" -le $limit ]; do echo '// planted' >>"$script"; done
if planted=$(check "$copy"); then
  echo "FAIL: a script of $((limit + 1)) lines planted in a copy was not caught"
  exit 1
fi
case $planted in
  *"page/$(basename "$script") has $((limit + 1)) lines"*) ;;
  *) echo "FAIL: the planted script was not the one named: $planted"; exit 1 ;;
esac
echo "web scripts test passed: no file of src/platform/web/ is over $limit lines, and the planted one was caught"

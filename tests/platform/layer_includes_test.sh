#!/usr/bin/env bash
# The layers of src/ and what each may include of ours: arrows point down
# only, and nothing in platform/ knows the program.
#
#   tests/platform/layer_includes_test.sh [SOURCE_ROOT]   (default: this repository)
set -u

root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
[ -d "$root/src" ] || { echo "FAIL: no src/ under $root"; exit 1; }

# layer: the folders of ours that its files may include, besides its own
declare -A allowed=(
  [platform]=""
  [stats]=""
  [graphics]="platform stats"
  [activities]="platform stats graphics"
  [shell]="platform stats graphics activities"
  [app]="platform stats graphics activities shell"
)

failed=0
# A new folder of src/ needs a row above, or nothing would check it.
for dir in "$root"/src/*/; do
  layer=$(basename "$dir")
  if [ -z "${allowed[$layer]+set}" ]; then
    echo "FAIL: src/$layer/ is no layer of this test: give it a row of what it may include"
    failed=1
  fi
done
for layer in "${!allowed[@]}"; do
  [ -d "$root/src/$layer" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"${line#*:*:}")
    target=${included%%/*}
    [ "$target" = "$included" ] && continue   # a file beside it
    [ "$target" = "$layer" ] && continue
    ok=0
    for a in ${allowed[$layer]}; do [ "$a" = "$target" ] && ok=1; done
    if [ $ok -eq 0 ]; then
      echo "FAIL: $file includes \"$included\": src/$layer/ may use only: ${allowed[$layer]:-nothing of ours}"
      failed=1
    fi
  done < <(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "src/$layer" \
             --include='*.h' --include='*.cpp' --include='*.inc')
done
[ $failed -eq 0 ] || exit 1
echo "layer includes test passed: every include of src/ points down"

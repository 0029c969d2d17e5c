#!/usr/bin/env bash
# The layers of src/ and what each may include of ours: arrows point down
# only, nothing in platform/ knows the program, the platform's core and its
# script engine and files know none of its backends; and no two modules
# (a .h with its .cpp) include each other, directly or around a circle.
# It also plants a wrong include and a circle in a copy of the tree, and
# fails unless it catches both.
#
#   tests/platform/layer_includes_test.sh [SOURCE_ROOT]   (default: this repository)
set -u

root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
[ -d "$root/src" ] || { echo "FAIL: no src/ under $root"; exit 1; }

# layer: the folders of ours that its files may include, besides its own.
# platform is the core (the machine, its services and the input stage).
declare -A allowed=(
  [platform]="platform/script"
  [platform/script]="platform"
  [platform/files]="platform platform/script"
  [platform/headless]="platform platform/script platform/files"
  [platform/sdl]="platform"
  [platform/web]="platform platform/script"
  # The pages' scripts: no C++ at all.
  [platform/web/page]=""
  [platform/web/review]=""
  [platform/web/shared]=""
  [stats]=""
  [texts]="platform"
  [graphics]="platform stats"
  [activities]="platform stats graphics texts"
  [shell]="platform platform/script stats graphics activities texts"
  [app]="platform platform/script platform/files platform/headless platform/sdl platform/web stats graphics activities shell texts"
)

# check TREE: prints every fault, returns 1 if there is one.
check() {
  local tree=$1 failed=0
  # A new folder of src/ needs a row above, or nothing would check it.
  local dir layer
  while IFS= read -r dir; do
    layer=${dir#"$tree/src/"}
    if [ -z "${allowed[$layer]+set}" ]; then
      echo "FAIL: src/$layer/ is no layer of this test: give it a row of what it may include"
      failed=1
    fi
  done < <(find "$tree/src" -mindepth 1 -type d -not -path '*/node_modules*')

  # Every include of ours: the layer of the file against the layer of what
  # it includes; and the edges between modules.
  local edges
  edges=$(mktemp)
  # In the shell's own words, without a process a line: a tree has a
  # thousand includes.
  local line file included from target ok a module
  local pattern='#[[:space:]]*include[[:space:]]*"([^"]+)"'
  while IFS= read -r line; do
    file=${line%%:*}
    [[ ${line#*:*:} =~ $pattern ]] && included=${BASH_REMATCH[1]}
    module=${file#src/}
    from=${module%/*}
    case $included in
      */*) target=${included%/*} ;;
      *) target=$from; included="$from/$included" ;;
    esac
    ok=0
    [ "$target" = "$from" ] && ok=1
    for a in ${allowed[$from]-}; do [ "$a" = "$target" ] && ok=1; done
    if [ $ok -eq 0 ]; then
      echo "FAIL: $file includes \"$included\": src/$from/ may use only: ${allowed[$from]:-nothing of ours}"
      failed=1
    fi
    # module -> module, without the extension
    module=${module%.h}
    module=${module%.cpp}
    module=${module%.inc}
    included=${included%.h}
    included=${included%.inc}
    included=${included%.cpp}
    echo "$module $included" >>"$edges"
  done < <(cd "$tree" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src \
             --include='*.h' --include='*.cpp' --include='*.inc')

  # A circle of modules: walk the graph depth first.
  local circle
  circle=$(awk '
    { if ($1 != $2) { out[$1] = out[$1] " " $2; nodes[$1] = 1; nodes[$2] = 1 } }
    function visit(n,   i, k, parts, m) {
      state[n] = 1; path[++depth] = n
      k = split(out[n], parts, " ")
      for (i = 1; i <= k; i++) {
        m = parts[i]
        if (state[m] == 1) {
          s = m; for (j = depth; j >= 1 && path[j] != m; j--) s = path[j] " -> " s
          print m " -> " s; found = 1; return
        }
        if (state[m] == 0) { visit(m); if (found) return }
      }
      state[n] = 2; depth--
    }
    END { for (n in nodes) if (!found && state[n] == 0) visit(n) }' "$edges")
  rm -f "$edges"
  if [ -n "$circle" ]; then
    echo "FAIL: modules include each other around a circle: $circle"
    failed=1
  fi
  return $failed
}

check "$root"
status=$?

# The test must see what it claims to: a planted include of a backend in
# the core, and a planted circle, in a copy.
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$copy/src"
echo '#include "platform/sdl/sdl_backend.h"' >>"$copy/src/platform/keyboard.cpp"
if check "$copy" >/dev/null; then
  echo "FAIL: a planted include of the window in the platform's core went unseen"
  status=1
fi
rm -rf "$copy/src" && cp -r "$root/src" "$copy/src"
echo '#include "shell/program.h"' >>"$copy/src/shell/intro_screens.cpp"
echo '#include "shell/intro_screens.h"' >>"$copy/src/shell/program.cpp"
if check "$copy" >/dev/null; then
  echo "FAIL: a planted circle of two modules went unseen"
  status=1
fi

[ $status -eq 0 ] || exit 1
echo "layer includes test passed: every include of src/ points down, no module circle, and both plants were caught"

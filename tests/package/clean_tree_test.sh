#!/usr/bin/env bash
# The whole scripts/package, browser file too, in a copy of the source tree
# that holds no build (as a fresh clone would): the three artefacts in dist/ (the
# package, the program and the review in one file each for a browser), the
# packaged binary built with Debian's hardening flags and the browser build
# without them. Then scripts/build-web works in that tree, and again after
# an environment and build caches that hold those flags.
#
#   tests/package/clean_tree_test.sh SOURCE_DIR TESTED_BINARY
#
# Exits 77 (skipped) when something scripts/package needs is missing (it
# would install it) or SOURCE_DIR is not a git work tree; under CI=true that
# is a failure (1).
set -u

root=${1:?usage: clean_tree_test.sh SOURCE_DIR TESTED_BINARY}
tested=${2:?}

# Under CI=true a suite that cannot run must not pass as green.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: clean-tree package test cannot run: $1"
    exit 1
  fi
  echo "clean-tree package test skipped: $1"
  exit 77
}
missing=$("$root/scripts/install-deps" --check package) || skip "$missing (scripts/install-deps package)"
command -v git >/dev/null 2>&1 || skip "git is missing (scripts/install-deps test)"
git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "$root is not a git work tree"

work=$(mktemp -d -t veldamor-clean-tree.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# A failed build's last lines, without its command lines of many kilobytes.
last_lines() { tail -20 "$1" | cut -c1-300; }

# The tracked and the new files as they are in the work tree, nothing that
# git ignores: no build folder, no dist/, no node_modules.
tree="$work/tree"
mkdir "$tree"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar -c --null -T -) | tar -x -C "$tree" || fail "copying the source tree failed"

"$tree/scripts/package" >"$work/package.log" 2>&1 ||
  fail "scripts/package in a clean tree exited with $?: $(last_lines "$work/package.log")"
version=$("$tested" --version | sed 's/^veldamor //')
deb="$tree/dist/veldamor_${version}_$(dpkg --print-architecture).deb"
html="$tree/dist/veldamor.html"
review="$tree/dist/veldamor-review.html"
for f in "$deb" "$html" "$review"; do
  [ -s "$f" ] || fail "scripts/package wrote no dist/$(basename "$f"); dist holds: $(ls "$tree/dist")"
done
grep -q 'data:application/octet-stream;base64,' "$html" || fail "dist/veldamor.html does not hold its WebAssembly"
# The review in one file: its worker inside, WebAssembly and all, and no
# other file named (a script, a picture or the worker beside it).
grep -q '<script type="text/plain" id="workersource">' "$review" || fail "dist/veldamor-review.html does not hold its worker"
grep -q 'data:application/octet-stream;base64,' "$review" || fail "dist/veldamor-review.html does not hold its WebAssembly"
! grep -Eo '(src|href)="[^"]*"' "$review" | grep -v '="data:' ||
  fail "dist/veldamor-review.html names another file"

# The hardening reached the native binary: full RELRO, the stack protector
# and the fortified functions.
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb could not unpack $deb"
bin="$work/root/usr/bin/veldamor"
readelf -lW "$bin" | grep -q GNU_RELRO || fail "the packaged binary has no RELRO segment"
readelf -dW "$bin" | grep -q 'BIND_NOW\|FLAGS_1.*NOW' || fail "the packaged binary is not linked with -z now"
symbols=$(readelf --dyn-syms -W "$bin")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the packaged binary has no stack protector"
grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "the packaged binary calls no fortified function"

# ...and none of it reached the browser build's folders.
hardening='-fstack-protector|_FORTIFY_SOURCE|-z,relro'
for dir in host wasm; do
  ! grep -Eq -- "$hardening" "$tree/build-web/$dir/CMakeCache.txt" ||
    fail "build-web/$dir's cache holds the native build's flags: $(grep -E -- "$hardening" "$tree/build-web/$dir/CMakeCache.txt")"
done

"$tree/scripts/build-web" >"$work/web.log" 2>&1 ||
  fail "scripts/build-web after scripts/package exited with $?: $(last_lines "$work/web.log")"

# As an earlier scripts/package left the tree: the native flags in the
# environment and in both caches of the browser build.
(
  cd "$tree" || exit 1
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  for dir in host wasm; do
    cmake -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
      "build-web/$dir" >/dev/null || exit 1
  done
  scripts/build-web
) >"$work/flagged.log" 2>&1 ||
  fail "scripts/build-web with the native flags in its environment and caches exited with $?: $(last_lines "$work/flagged.log")"
for dir in host wasm; do
  ! grep -Eq -- "$hardening" "$tree/build-web/$dir/CMakeCache.txt" ||
    fail "scripts/build-web left the native flags in build-web/$dir's cache"
done
echo "clean-tree package test passed: $(basename "$deb"), veldamor.html and veldamor-review.html; scripts/build-web works after it"

#!/usr/bin/env bash
# scripts/package builds the Debian package without a compiler warning;
# lintian finds no error in it (copyright, changelog, a stripped
# binary...); its binary, unpacked, tells its version and runs a key script
# to the same dumps as the tested build.
#
#   tests/package/package_test.sh SOURCE_DIR PACKAGE_BUILD_DIR TESTED_BINARY
#
# Exits 77 (skipped) when cpack, dpkg-deb, fakeroot or lintian is missing.
set -u

root=${1:?usage: package_test.sh SOURCE_DIR PACKAGE_BUILD_DIR TESTED_BINARY}
build=${2:?}
tested=${3:?}
for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot lintian; do
  command -v "$tool" >/dev/null 2>&1 || { echo "package test skipped: $tool is missing (scripts/install-deps test)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

"$root/scripts/package" --build "$build" --dist "$work/dist" --no-web >"$work/package.log" 2>&1 ||
  fail "scripts/package failed: $(tail -20 "$work/package.log")"
# The release build the package holds, warned of nothing by the compiler.
warnings=$(grep -E ': warning: ' "$work/package.log" | cut -c1-300)
[ -z "$warnings" ] || fail "the package's build has compiler warnings: $warnings"
version=$("$tested" --version | sed 's/^veldamor //')
deb="$work/dist/veldamor_${version}_$(dpkg --print-architecture).deb"
[ -s "$deb" ] || fail "no $deb; dist holds: $(ls "$work/dist")"

# lintian: no error; what else it says is shown.
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1
rc=$?
grep -v 'running with root privileges' "$work/lintian.log"
[ $rc = 0 ] || fail "lintian found errors (exit $rc)"

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libsdl2* && $depends == *libpng* && $depends == *libc6* ]] ||
  fail "Depends does not come from the linked libraries: '$depends'"

dpkg-deb -x "$deb" "$work/root"
# The menu entry and the metadata are the translated ones the build made.
id=cat.veldamor.Veldamor
for line in 'Name\[es\]=Veldamor$' 'Comment\[ca\]=.' 'Comment\[es\]=.'; do
  grep -q "^$line" "$work/root/usr/share/applications/$id.desktop" ||
    fail "the packaged desktop entry has no line $line"
done
for tag in '<summary xml:lang="ca">' '<summary xml:lang="es">' '<p xml:lang="es">'; do
  grep -qF "$tag" "$work/root/usr/share/metainfo/$id.metainfo.xml" || fail "the packaged metadata has no $tag"
done
bin="$work/root/usr/bin/veldamor"
[ -x "$bin" ] || fail "the package has no usr/bin/veldamor"
file_out=$(od -An -c -N4 "$bin" | tr -d ' ')
[ "$file_out" = 177ELF ] || fail "usr/bin/veldamor is not an ELF binary"
got=$("$bin" --version) || fail "the packaged binary's --version exited with $?"
[ "$got" = "veldamor $version" ] || fail "the packaged binary says '$got', expected 'veldamor $version'"

# The same key script gives byte-identical dumps from the packaged binary
# and from the tested one.
script='SPACE SPACE SPACE 1 1 F1 F2 F3 dump:overlays F9 1 4 1 ENTER 3 ENTER END RIGHT*9 END UP*7 END'
for who in packaged tested; do
  program=$bin
  [ $who = tested ] && program=$tested
  printf '%s\n' "$script" | "$program" --headless --keys - --dump "$work/$who" --seed 7 >"$work/$who.out" 2>&1 ||
    fail "the $who binary's headless run failed: $(cat "$work/$who.out")"
  [ ! -s "$work/$who.out" ] || fail "the $who binary printed: $(cat "$work/$who.out")"
done
for f in overlays/screen.png overlays/state.json final/screen.png final/state.json; do
  [ -s "$work/packaged/$f" ] || fail "the packaged binary wrote no $f"
  cmp -s "$work/packaged/$f" "$work/tested/$f" || fail "$f differs between the packaged and the tested binary"
done
echo "package test passed: $(basename "$deb"), Depends: $depends"

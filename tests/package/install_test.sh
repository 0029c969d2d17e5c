#!/usr/bin/env bash
# `cmake --install` into a temporary DESTDIR: the program, a valid desktop
# entry and AppStream metadata with their Catalan and Spanish, the theme's
# icons at their sizes, the manual page in English, Catalan and Spanish,
# each rendering without warnings, the copyright and changelog, the
# teachers' guide in each language and the example lessons; the keys that the guides and the manual page name as the
# screens do, and each guide's example lesson a script that plays in the
# guide's language; and the version the same in the program, the manual,
# the metadata and the changelog.
#
#   tests/package/install_test.sh BUILD_DIR
#
# Exits 77 (skipped) when desktop-file-validate or appstreamcli is missing.
set -u

build=${1:?usage: install_test.sh BUILD_DIR}
for tool in desktop-file-validate appstreamcli man gzip readelf; do
  command -v "$tool" >/dev/null 2>&1 || { echo "install test skipped: $tool is missing (scripts/install-deps test)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

id=cat.veldamor.Veldamor
dest="$work/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { echo "FAIL: cmake --install failed: $(tail -5 "$work/install.log")"; exit 1; }
usr="$dest/usr"

expected_files=(bin/veldamor libexec/veldamor/veldamor "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  share/man/man1/veldamor.1.gz share/man/ca/man1/veldamor.1.gz share/man/es/man1/veldamor.1.gz
  share/doc/veldamor/copyright share/doc/veldamor/changelog.gz
  share/doc/veldamor/guia-docent.md.gz share/doc/veldamor/guia-docente.md.gz
  share/doc/veldamor/teachers-guide.md.gz share/doc/veldamor/examples/mean-point-and-line.keys
  share/doc/veldamor/examples/moving-a-point.keys share/doc/veldamor/examples/residuals.keys
  share/doc/veldamor/examples/least-squares-fit.keys share/doc/veldamor/examples/anscombe.keys
  share/doc/veldamor/examples/class/anna.keys share/doc/veldamor/examples/class/biel.keys
  share/doc/veldamor/examples/class/carme.keys)
for size in 16 32 48 64 128 256; do expected_files+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
for f in "${expected_files[@]}"; do [ -s "$usr/$f" ] || fail "not installed: /usr/$f"; done
[ -x "$usr/bin/veldamor" ] || fail "/usr/bin/veldamor is not executable"
[ -x "$usr/libexec/veldamor/veldamor" ] || fail "/usr/libexec/veldamor/veldamor is not executable"
# Only the window program loads SDL and X: a headless run or a review maps
# none of their libraries.
needed() { readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
! needed "$usr/bin/veldamor" | grep -E '^lib(SDL|X)' ||
  fail "/usr/bin/veldamor needs the window's libraries (above); only /usr/libexec/veldamor/veldamor may"
needed "$usr/libexec/veldamor/veldamor" | grep -q '^libSDL2' || fail "the window program does not link SDL"
extra=$(cd "$usr" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected_files[@]}" | sort))
[ -z "$extra" ] || fail "installed beyond the expected files: $extra"

# The translations of the desktop entry and the metadata (po/desktop).
languages=(ca es)

# The desktop entry: valid, in English and each language, in the menu's
# sections.
desktop="$usr/share/applications/$id.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
for key in 'Name=Veldamor$' 'GenericName=' 'Comment=' 'Keywords=' 'Categories=Education;Math;$' \
  "Icon=$id\$" 'Exec=veldamor$'; do
  grep -q "^$key" "$desktop" || fail "the desktop entry has no line $key"
done
value() { sed -n "s/^$1=//p" "$desktop"; }
for lang in "${languages[@]}"; do
  [ "$(value "Name\[$lang\]")" = Veldamor ] || fail "the desktop entry's Name[$lang] is '$(value "Name\[$lang\]")'"
  for key in GenericName Comment Keywords; do
    translated=$(value "$key\[$lang\]")
    [ -n "$translated" ] || fail "the desktop entry has no $key[$lang]"
    [ "$translated" != "$(value $key)" ] || fail "the desktop entry's $key[$lang] is the English one"
  done
done

# The AppStream metadata, alone (every remark shown, none allowed but the
# capitals of the component id, which installed systems know it by) and
# with the files it names.
meta="$usr/share/metainfo/$id.metainfo.xml"
out=$(appstreamcli validate --no-net --pedantic --explain "$meta" 2>&1) || fail "appstreamcli validate: $out"
remarks=$(grep -E '^[EWIP]: ' <<<"$out" | grep -v "^P: $id:[0-9]*: cid-contains-uppercase-letter ")
[ -z "$remarks" ] || fail "appstreamcli validate --pedantic has remarks: $out"
out=$(appstreamcli validate-tree --no-net "$dest" 2>&1) || fail "appstreamcli validate-tree: $out"
for tag in '<content_rating type="oars-' "<id>$id</id>" \
  '<control>keyboard</control>' '<control>pointing</control>' '<control>touch</control>'; do
  grep -qF "$tag" "$meta" || fail "the metadata has no $tag"
done
# Every translatable element in each language, as often as in English.
for element in name summary developer_name p keyword; do
  english=$(grep -c "<$element>" "$meta")
  [ "$english" -gt 0 ] || fail "the metadata has no <$element>"
  for lang in "${languages[@]}"; do
    got=$(grep -c "<$element xml:lang=\"$lang\">" "$meta")
    [ "$got" = "$english" ] || fail "the metadata has $got <$element xml:lang=\"$lang\">, $english in English"
  done
done
! grep -q '<screenshot' "$meta" || fail "the metadata names screenshots, which have no public address yet"

# The icons: PNGs of their size (width and height in the IHDR chunk).
for size in 16 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ -s "$icon" ] || continue
  got=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  [ "$got" = "${size}x$size" ] || fail "$icon is $got, expected ${size}x$size"
done

# The manual page, in English and translated (po/man), renders without a
# warning and has its sections.
man_page="$usr/share/man/man1/veldamor.1.gz"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_page" 2>/dev/null)
for section in NAME SYNOPSIS OPTIONS KEYS POINTER 'KEY SCRIPT' 'EXIT STATUS' FILES; do
  grep -q "^$section\$" <<<"$text" || fail "the manual page has no section $section"
done
sections() { gzip -dc "$1" | grep -c '^\.SH '; }
for page in "$man_page" "$usr"/share/man/{ca,es}/man1/veldamor.1.gz; do
  [ -s "$page" ] || continue
  name=${page#"$usr/share/"}
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page $name has warnings: $warnings"
  page_text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
  if [ "$page" != "$man_page" ]; then
    [ "$(sections "$page")" = "$(sections "$man_page")" ] ||
      fail "the manual page $name has $(sections "$page") sections, the English one $(sections "$man_page")"
    # Translated: its sections' headings are not the English ones.
    ! grep -q '^NAME$' <<<"$page_text" || fail "the manual page $name is not translated"
  fi
  # What it names under /usr/share/doc is installed, the guides it names
  # by their file name too.
  for f in $(grep -o '/usr/share/doc/[^ ]*' <<<"$page_text" | sort -u); do
    [ -e "$dest$f" ] || fail "the manual page $name names $f, which is not installed"
  done
  for f in $(gzip -dc "$page" | sed 's/\\-/-/g' | grep -oE '[a-z-]+\.md\.gz' | sort -u); do
    [ -e "$usr/share/doc/veldamor/$f" ] || fail "the manual page $name names the guide $f, which is not installed"
  done
  for option in --headless --keys --dump --seed --uniform --play --record --lang --extensions --data --review \
    --help --version; do
    grep -q -- "$option" <<<"$page_text" || fail "the manual page $name does not name $option"
  done
done

# Each guide: its language and the heading of its key table's first column.
guides=("guia-docent.md ca tecla" "guia-docente.md es tecla" "teachers-guide.md en key")

# The keys that the guides' key tables and the manual page's KEYS section
# name in capitals are named as the screens name them, which is how a key
# script names them too: the program takes each as a script.
keys=
for entry in "${guides[@]}"; do
  read -r guide _ heading <<<"$entry"
  [ -s "$usr/share/doc/veldamor/$guide.gz" ] || continue
  table=$(gzip -dc "$usr/share/doc/veldamor/$guide.gz" |
    awk -F'|' -v heading=" $heading " '$1 == "" && $2 == heading { table = 1; next } table && !/^\|/ { exit } table { print $2 }')
  [ -n "$table" ] || fail "the guide $guide has no key table (| $heading | ... |)"
  keys+=" $table"
done
keys+=" $(gzip -dc "$man_page" | awk '/^\.SH/ { keys = ($0 == ".SH KEYS") } keys && tag { print } { tag = /^\.TP/ }' |
  sed 's/^\.[A-Z]*//')"
for key in $(grep -oE '\b[A-Z][A-Z0-9]+\b' <<<"$keys" | sort -u); do
  out=$(printf '%s\n' "$key" | "$usr/bin/veldamor" --headless --keys - 2>&1) ||
    fail "a guide or the manual page names the key $key, which the program does not know: $out"
done

# A guide's example lessons (its indented blocks) are key scripts that play
# in the guide's language: the record of each names it.
for entry in "${guides[@]}"; do
  read -r guide lang _ <<<"$entry"
  [ -s "$usr/share/doc/veldamor/$guide.gz" ] || continue
  gzip -dc "$usr/share/doc/veldamor/$guide.gz" |
    awk -v dir="$work" -v name="${guide%.md}" '/^    / { if (!inside) n++; inside = 1; print substr($0, 5) > (dir "/" name "-" n ".keys"); next } { inside = 0 }'
  lessons=("$work/${guide%.md}"-*.keys)
  [ -e "${lessons[0]}" ] || { fail "the guide $guide has no example lesson"; continue; }
  for lesson in "${lessons[@]}"; do
    out=$("$usr/bin/veldamor" --headless --keys "$lesson" --record "$lesson.record" 2>&1) ||
      { fail "an example lesson of $guide does not play: $out"; continue; }
    head -1 "$lesson.record" | grep -qw "lang:$lang" ||
      fail "an example lesson of $guide plays in another language than $lang: $(head -1 "$lesson.record")"
  done
done

# One version everywhere.
version=$("$usr/bin/veldamor" --version) || fail "veldamor --version exited with $?"
version=${version#veldamor }
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "veldamor --version gave '$version'"
for page in "$man_page" "$usr"/share/man/{ca,es}/man1/veldamor.1.gz; do
  grep -q "^\.TH VELDAMOR 1 .*\"veldamor $version\"" <(gzip -dc "$page") ||
    fail "the manual page ${page#"$usr/share/"} is not of version $version"
done
first_release=$(grep -o '<release version="[^"]*"' "$meta" | head -1 | cut -d'"' -f2)
[ "$first_release" = "$version" ] || fail "the metadata's newest release is $first_release, the program $version"
changelog=$(gzip -dc "$usr/share/doc/veldamor/changelog.gz" | head -1)
[[ $changelog == "veldamor ($version) "* ]] || fail "the changelog begins with '$changelog', not version $version"

[ $failed = 0 ] || exit 1
echo "install test passed: $((${#expected_files[@]})) files, version $version"

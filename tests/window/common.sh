# Shared by the window tests: Xvfb on a free display, the program's window,
# and the comparison of the window with the headless screen.png.
# The caller sets $bin first; this file gives skip, fail, type_keys,
# check_screen NAME SCRIPT, compare_window, start_program NAME,
# end_program NAME, click, drag, $work, $win.

# Under CI=true a missing tool is a failure: a suite that cannot run must
# not pass as green.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: window test cannot run: $1"
    exit 1
  fi
  echo "window test skipped: $1"
  exit 77
}
for tool in Xvfb xdotool setxkbmap import compare identify; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing (apt-get install xvfb xdotool x11-xkb-utils imagemagick)"
done
convert=/usr/bin/convert
[ -x "$convert" ] || convert=$(command -v convert) || skip "convert is missing (apt-get install imagemagick)"
[ -x "$bin" ] || { echo "FAIL: no program at $bin"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
prog_pid=""
keep=0
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ "$keep" = 1 ]; then echo "files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  keep=1
  exit 1
}

# The window is 1280 x 1000 unless a test sets another size: the 4:3 image
# fills 1280 x 960 of it, every pixel doubled across (a whole factor, so
# every column is exact) and 2.4 times down, with a border of 20 rows above
# and below.
export VELDAMOR_WINDOW_SIZE=${VELDAMOR_WINDOW_SIZE-1280x1000}
# A window speaks the desktop's language: the tests' screens are Catalan's
# whatever the locale they run under (a test of the language sets its own).
unset LANGUAGE LC_MESSAGES LANG
export LC_ALL=C.UTF-8
palette=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)

# SDL leaves the global state of the D-Bus library to the process, and
# libX11 keeps a string of its locale loader under a locale the machine
# lacks (the language tests run under es_ES.UTF-8), which a leak check of a
# sanitizer build would report at exit. Only those system libraries are
# named: a leak of ours still fails the sanitizer run.
printf 'leak:libdbus-1.so\nleak:libX11.so.6\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# -displayfd lets Xvfb choose a free display and tell when it is ready.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset -br 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY

type_keys() {
  for k in "$@"; do
    case $k in
      type:*) LC_ALL=C.UTF-8 xdotool type "${k#type:}" ;;  # its text is UTF-8 whatever the locale
      *) xdotool key "$k" ;;
    esac
  done
}

# The 4:3 image in an output of W x H, as the window places it: "w h x y".
image_rect() {
  local w=$1 h=$2 rw rh
  if ((w * 3 <= h * 4)); then rw=$w rh=$((w * 3 / 4)); else rw=$((h * 4 / 3)) rh=$h; fi
  echo "$rw $rh $(((w - rw) / 2)) $(((h - rh) / 2))"
}

# border_strips PNG: the strips of the window around the image, as crop
# geometries.
border_strips() {
  local w h rw rh x y
  read -r w h < <(identify -format '%w %h' "$1")
  read -r rw rh x y < <(image_rect "$w" "$h")
  ((y > 0)) && echo "${w}x$y+0+0" "${w}x$((h - y - rh))+0+$((y + rh))"
  ((x > 0)) && echo "${x}x$rh+0+$y" "$((w - x - rw))x$rh+$((x + rw))+$y"
  return 0
}

# A mask of the output pixels along one axis (M of them over N screen
# pixels) that lie wholly inside one screen pixel, as a plain PGM row:
# pixel k spans [k N / M, (k + 1) N / M).
axis_mask() {  # M N
  awk -v m="$1" -v n="$2" 'BEGIN {
    printf "P2\n%d 1\n255\n", m
    for (k = 0; k < m; k++) { s = int(k * n / m); printf "%d\n", ((k + 1) * n <= (s + 1) * m) ? 255 : 0 } }'
}

# compare_window WINDOW.png SCREEN.png DIR: prints how many window pixels
# that lie wholly inside one screen pixel have another colour than that
# pixel. With sharp scaling the others mix two screen pixels by their
# shares; on an axis whose factor is whole every pixel is compared.
compare_window() {
  local shot=$1 expected=$2 dir=$3 w h rw rh x y
  read -r w h < <(identify -format '%w %h' "$shot")
  read -r rw rh x y < <(image_rect "$w" "$h")
  if [ ! -f "$dir/mask-${rw}x$rh.png" ]; then
    axis_mask "$rw" 640 >"$dir/columns.pgm"
    axis_mask "$rh" 400 | awk 'NR == 2 { print 1, $1; next } NR > 3 { print; next } { print }' >"$dir/rows.pgm"
    "$convert" "$dir/columns.pgm" -sample "${rw}x$rh!" \( "$dir/rows.pgm" -sample "${rw}x$rh!" \) \
      -compose multiply -composite "$dir/mask-${rw}x$rh.png"
  fi
  local mask="$dir/mask-${rw}x$rh.png"
  # A pixel wholly inside a screen pixel has that pixel under its centre,
  # which is what -sample takes.
  "$convert" "$shot" -crop "${rw}x$rh+$x+$y" +repage "$mask" -compose multiply -composite "$dir/window-masked.png"
  "$convert" "$expected" -sample "${rw}x$rh!" "$mask" -compose multiply -composite "$dir/screen-masked.png"
  compare -metric AE "$dir/window-masked.png" "$dir/screen-masked.png" "$dir/diff.png" 2>&1
}

# # check_screen NAME SCRIPT: the window shows what the headless run of the
# key script leaves in its final screen.png.
check_screen() {
  local name=$1 dir="$work/$1"
  mkdir -p "$dir"
  printf '%s\n' "$2" >"$dir/keys"
  "$bin" --headless --keys "$dir/keys" --dump "$dir/headless" --seed 1 >"$dir/headless.out" 2>&1 ||
    fail "$name: the headless run failed: $(cat "$dir/headless.out")"
  local expected="$dir/headless/final/screen.png"
  [ -f "$expected" ] || fail "$name: the headless run wrote no $expected"

  # The window catches up with the keys within a few frames; look again
  # until it matches or a few seconds have passed.
  local diff=""
  for _ in $(seq 25); do
    sleep 0.2
    import -window "$win" "$dir/window.png" 2>/dev/null || continue
    diff=$(compare_window "$dir/window.png" "$expected" "$dir")
    [ "$diff" = 0 ] && break
  done
  [ "$diff" = 0 ] || fail "$name: of the window's pixels that lie wholly inside one pixel of the headless" \
    "screen.png, $diff have another colour (expected 0); see $dir/window.png, $expected, $dir/diff.png"

  # Around the image: the border colour, nothing else; the graphics screen's is black.
  local state="$dir/headless/final/state.json" colour=000000 want got strip
  if grep -q '"mode": *"text"' "$state"; then
    colour=${palette[$(sed -n 's/.*"border"[^0-9]*\([0-9]*\).*/\1/p' "$state" | head -1)]}
  fi
  want=$("$convert" xc:"#$colour" -format '%[pixel:p{0,0}]' info:)
  for strip in $(border_strips "$dir/window.png"); do
    got=$("$convert" "$dir/window.png" -crop "$strip" +repage -format '%k %[pixel:p{0,0}]' info:)
    [ "$got" = "1 $want" ] || fail "$name: border strip $strip is '$got', expected '1 $want'"
  done
  echo "$name screen: the window shows the headless screen.png, border #$colour"
}


# start_program NAME [OPTIONS...]: the window, ready once the title screen
# has been presented; sets $prog_pid and $win and focuses the window.
start_program() {
  local name=$1
  shift
  : >"$work/$name.trace"
  VELDAMOR_TRACE="$work/$name.trace" "$bin" "$@" >"$work/$name.out" 2>&1 &
  prog_pid=$!
  # SDL may have replaced its first window by then, so take the last one.
  for _ in $(seq 200); do
    [ "$(grep -c '^present' "$work/$name.trace")" -ge 2 ] && break
    kill -0 "$prog_pid" 2>/dev/null || fail "$name: the program ended at start: $(cat "$work/$name.out")"
    sleep 0.05
  done
  win=$(xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null | tail -1)
  [ -n "$win" ] || fail "$name: no window of the program appeared"
  xdotool windowfocus --sync "$win"
}

# end_program NAME: F10 ends it with 0 within five seconds.
end_program() {
  xdotool key F10
  for _ in $(seq 100); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$prog_pid" 2>/dev/null && fail "$1: the program still runs 5 s after F10"
  wait "$prog_pid"
  local rc=$?
  prog_pid=""
  [ "$rc" = 0 ] || fail "$1: after F10 the program exited with $rc, expected 0: $(cat "$work/$1.out")"
}

# The middle of image pixel (x, y) in the 1280 x 1000 window, where the
# image stands at +0+20, 2 window pixels a pixel across and 2.4 down.
window_x() { echo $((2 * $1 + 1)); }
window_y() { awk -v y="$1" 'BEGIN { printf "%d", 20 + 2.4 * y + 1.2 }'; }

# click X Y [SECONDS] and drag X1 Y1 X2 Y2 at image pixels, each followed by
# a pause in which the program takes what it stands for.
click() {
  xdotool mousemove --window "$win" "$(window_x "$1")" "$(window_y "$2")" click 1
  sleep "${3:-0.3}"
}
drag() {
  xdotool mousemove --window "$win" "$(window_x "$1")" "$(window_y "$2")" mousedown 1
  local k
  for k in 1 2 3 4; do
    xdotool mousemove --window "$win" "$(window_x $(($1 + ($3 - $1) * k / 4)))" \
      "$(window_y $(($2 + ($4 - $2) * k / 4)))"
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.3
}

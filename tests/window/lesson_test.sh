#!/usr/bin/env bash
# Lessons in the real window under Xvfb: a played lesson, with keys or with
# clicks and drags, writes the same dumps and shows the same screen as its
# headless run; a key or a click while it plays takes over and acts; the
# title says when a lesson plays; F12 saves the headless screen.png's
# picture in the pictures folder and never reaches the program; a session
# typed with xdotool, or clicked and dragged with the mouse, and recorded
# replays headless to the screen the window showed.
#
#   tests/window/lesson_test.sh [BINARY]     (default build/veldamor)
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

bin=${1:-build/veldamor}
lessons="$(cd "$(dirname "$0")/../.." && pwd)/lessons"

. "$(dirname "$0")/common.sh"

# A home of our own, so that screenshots land where the test looks.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
# The title of a lesson that plays is not ASCII.
export LC_ALL=C.UTF-8
mkdir -p "$XDG_CONFIG_HOME"

# wait_for TEST SECONDS WHAT: until the test succeeds, or fail.
wait_for() {
  local i
  for i in $(seq $((${2} * 20))); do
    eval "$1" && return 0
    sleep 0.05
  done
  fail "$3"
}

title() { xdotool getwindowname "$win" 2>/dev/null; }
# Whether the window is found by its name as scripts look for it: its
# title's property must stay one that they read.
found_by_name() { xdotool search --name '^Veldamor$' 2>/dev/null | grep -qx "$win"; }

# grab NAME: the window's picture in $work/NAME/window.png.
grab() {
  mkdir -p "$work/$1"
  import -window "$win" "$work/$1/window.png" 2>/dev/null
}

# shows NAME SCREEN: the picture grabbed as NAME is the headless SCREEN.png,
# as the window scales it.
shows() { [ "$(compare_window "$work/$1/window.png" "$2" "$work/$1")" = 0 ]; }

same_image() { [ "$(compare -metric AE "$1" "$2" /dev/null 2>&1)" = 0 ]; }

# A lesson of clicks and drags, as pointer_test.sh gives them: the title
# and the explanations, the options, three points placed, F1 and F4 by
# their labels, a point dragged away.
cat >"$work/pointer-lesson.keys" <<'KEYS'
seed:1
CLICK:10,10 CLICK:630,390 CLICK:320,200 CLICK:200,168 CLICK:120,264 "3" ENTER
CLICK:200,200 CLICK:240,180 CLICK:160,220
dump:placed
CLICK:430,95 CLICK:430,325 DRAG:160,220,200,300
dump:end
KEYS

# Each example lesson played in the window, fast: its dump: steps write the
# same files as the headless run's, and the window shows the last of them.
for lesson in mean-point-and-line moving-a-point least-squares-fit anscombe pointer-lesson; do
  keys="$lessons/$lesson.keys"
  [ "$lesson" = pointer-lesson ] && keys="$work/$lesson.keys"
  "$bin" --headless --keys "$keys" --dump "$work/$lesson-headless" >/dev/null 2>&1 ||
    fail "$lesson: the headless run failed"
  start_program "$lesson" --play "$keys" --pace 30 --dump "$work/$lesson-window"
  case $(title) in
    *lliçó*) ;;
    *) fail "$lesson: while the lesson plays the title is '$(title)', expected it to say a lesson plays" ;;
  esac
  wait_for "[ -f '$work/$lesson-window/end/state.json' ]" 30 "$lesson: the played lesson wrote no dump 'end'"
  for dir in "$work/$lesson-headless"/*/; do
    name=$(basename "$dir")
    [ "$name" = final ] && continue
    diff -r "$dir" "$work/$lesson-window/$name" >/dev/null ||
      fail "$lesson: dump $name of the window differs from the headless one ($dir)"
  done
  wait_for "[ \"\$(title)\" = Veldamor ]" 5 "$lesson: after the lesson the title is '$(title)', expected 'Veldamor'"
  found_by_name || fail "$lesson: after the lesson xdotool search --name '^Veldamor\$' does not find the window"
  wait_for "grab $lesson && shows $lesson '$work/$lesson-headless/end/screen.png'" 5 \
    "$lesson: the window does not show the headless screen.png of the lesson's end (see $work/$lesson/)"
  echo "$lesson: played in the window, same dumps and screen as headless"

  if [ "$lesson" = moving-a-point ]; then
    # F12: the picture goes to the desktop's pictures folder when one is named,
    # else to ~/Pictures, else home; the program goes on as if nothing came.
    mkdir -p "$HOME/Imatges" "$HOME/Pictures"
    printf 'XDG_PICTURES_DIR="$HOME/Imatges"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
    for folder in Imatges Pictures .; do
      [ "$folder" = Pictures ] && rm -f "$XDG_CONFIG_HOME/user-dirs.dirs"
      [ "$folder" = . ] && rmdir "$HOME/Pictures"
      xdotool key F12
      wait_for "ls '$HOME/$folder'/veldamor-*.png >/dev/null 2>&1" 5 "F12 saved no picture in ~/$folder"
      shot=$(ls "$HOME/$folder"/veldamor-*.png | head -1)
      [[ $(basename "$shot") =~ ^veldamor-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.png$ ]] || fail "F12: the picture is named $shot"
      [ "$(identify -format %wx%h "$shot")" = 640x400 ] || fail "F12: $shot is not 640x400"
      same_image "$shot" "$work/$lesson-headless/end/screen.png" ||
        fail "F12: $shot differs from the headless screen.png"
      # The window's title says where it went.
      case $(title) in
        "Veldamor — Captura desada: "*/"$(basename "$shot")") ;;
        *) fail "F12: the title is '$(title)', expected it to name $shot" ;;
      esac
      mv "$shot" "$work/"
    done
    # For five seconds; then the usual title again.
    wait_for "[ \"\$(title)\" = Veldamor ]" 8 "F12: 8 s later the title is still '$(title)'"
    found_by_name || fail "F12: after the notice xdotool search --name '^Veldamor\$' does not find the window"
    echo "F12: the pictures folder, ~/Pictures, home; each picture is the headless screen.png; the title names it"
    # The program still asks whether to move another point: n answers it.
    xdotool key n
    "$bin" --headless --keys <(cat "$lessons/$lesson.keys"; echo F12 n) --dump "$work/after-f12" >/dev/null 2>&1
    wait_for "grab after-f12 && shows after-f12 '$work/after-f12/final/screen.png'" 5 \
      "after F12 the window does not go on as headless (see $work/after-f12/)"
  fi
  end_program "$lesson"
done

# A key pressed while a lesson plays stops it and acts at once: the lesson's
# F1 F2 never come, the user's F3 shows the line.
printf 'seed:1 SPACE SPACE SPACE 1 3 2 dump:waiting F1 F2\n' >"$work/slow.keys"
start_program slow --play "$work/slow.keys" --pace 200 --dump "$work/slow"
wait_for "[ -f '$work/slow/waiting/state.json' ]" 10 "the slow lesson did not reach its dump"
sleep 0.05
xdotool key F3
wait_for "[ \"\$(title)\" = Veldamor ]" 2 "after a key of the user the title is '$(title)', expected 'Veldamor'"
sleep 1  # longer than the lesson's pace: a lesson still playing would give F1
"$bin" --headless --keys <(echo 'seed:1 SPACE SPACE SPACE 1 3 2 F3') --dump "$work/taken" >/dev/null 2>&1
wait_for "grab taken && shows taken '$work/taken/final/screen.png'" 5 \
  "after F3 during the lesson the window does not show the line alone (see $work/taken/)"
echo "a key during the lesson: the lesson stops, the key acts"
end_program slow

# F12 while a lesson plays does not stop it; the title tells for a while
# why the picture could not be saved (a home that is not there), then the
# lesson's title is back.
printf 'seed:1 SPACE SPACE SPACE 1 3 2 dump:waiting F1 F2\n' >"$work/paused.keys"
HOME="$work/no-such-home" start_program paused --play "$work/paused.keys" --pace 60000
xdotool key F12
wait_for "[ \"\$(title)\" = \"Veldamor — No s'ha pogut desar la captura (vegeu el terminal)\" ]" 2 \
  "F12 without a place to save: the title is '$(title)'"
grep -q 'veldamor: ' "$work/paused.out" || fail "F12 without a place to save: nothing on the terminal"
wait_for "case \"\$(title)\" in *lliçó*) true ;; *) false ;; esac" 8 \
  "F12 during a lesson: 8 s later the title is '$(title)', not the lesson's"
echo "F12 during a lesson: the failure in the title, then the lesson's title again"
end_program paused

# A click while a lesson plays stops it too, and acts: the click on the
# F3 label shows the line; the lesson's F1 F2 never come.
start_program slow-click --play "$work/slow.keys" --pace 200 --dump "$work/slow-click"
wait_for "[ -f '$work/slow-click/waiting/state.json' ]" 10 "the slow lesson did not reach its dump"
sleep 0.05
click 430 215 0
wait_for "[ \"\$(title)\" = Veldamor ]" 2 "after a click of the user the title is '$(title)', expected 'Veldamor'"
sleep 1
"$bin" --headless --keys <(echo 'seed:1 SPACE SPACE SPACE 1 3 2 CLICK:430,215') --dump "$work/clicked" >/dev/null 2>&1
wait_for "grab clicked && shows clicked '$work/clicked/final/screen.png'" 5 \
  "after a click on F3 during the lesson the window does not show the line alone (see $work/clicked/)"
echo "a click during the lesson: the lesson stops, the click acts"
end_program slow-click

# A session typed fast with xdotool, recorded: keys typed while the program
# draws wait for it, so the record replays to the screen the window shows.
# The pause on the title screen is a counted wait and goes into the record.
start_program record --record "$work/session.keys"
sleep 0.5
xdotool key space
sleep 0.3
xdotool key --delay 5 space space 1 3 1 F1 F3 F9 1 3 2 F4 Right Right Down Home Up Up F2 F9 2 1 2
xdotool type --delay 5 '++-'
sleep 1
wait_for "grab recorded" 5 "no picture of the recorded window"
end_program record
grep -q '^seed:[0-9]* lang:ca  # Veldamor session recorded on [0-9-]* [0-9:]*$' "$work/session.keys" ||
  fail "the record does not begin with seed:N and the date: $(head -1 "$work/session.keys")"
grep -q 'wait:[0-9]' "$work/session.keys" || fail "the title screen's wait is not in the record: $(cat "$work/session.keys")"
grep -q 'F12' "$work/session.keys" && fail "F12 is in the record"
"$bin" --headless --keys "$work/session.keys" --dump "$work/replay" >/dev/null 2>&1 || fail "the record does not replay"
# The record ends with the F10 that ended the session; the screen before it:
sed '$s/ *F10$//' "$work/session.keys" >"$work/session-less-f10.keys"
"$bin" --headless --keys "$work/session-less-f10.keys" --dump "$work/replay" >/dev/null 2>&1
shows recorded "$work/replay/final/screen.png" ||
  fail "the recorded session replays to another screen than the window showed (see $work/recorded/, $work/replay/final/screen.png; record $work/session.keys)"
grep -q '"ended": *true' "$work/replay/final/state.json" && fail "the replay without F10 ended the program"
echo "record: typed keys replay headless to the window's screen ($(wc -w <"$work/session.keys") words)"

# A session of clicks and a drag, recorded: the record holds the keys they
# stood for, and replays to the screen the window showed.
start_program record-pointer --record "$work/pointer-session.keys"
click 10 10
click 630 390
click 320 200
click 200 168
click 120 264
xdotool type 3
xdotool key Return
sleep 0.3
click 200 200
click 240 180
click 160 220
click 430 95
click 430 325
drag 160 220 200 300
sleep 0.5
wait_for "grab recorded-pointer" 5 "no picture of the recorded window"
end_program record-pointer
grep -Eq 'CLICK|DRAG' "$work/pointer-session.keys" && fail "the record holds pointer tokens: $(cat "$work/pointer-session.keys")"
grep -q 'HOME' "$work/pointer-session.keys" || fail "the drag's capture is not in the record: $(cat "$work/pointer-session.keys")"
sed '$s/ *F10$//' "$work/pointer-session.keys" >"$work/pointer-session-less-f10.keys"
"$bin" --headless --keys "$work/pointer-session-less-f10.keys" --dump "$work/pointer-replay" >/dev/null 2>&1 ||
  fail "the pointer record does not replay"
shows recorded-pointer "$work/pointer-replay/final/screen.png" ||
  fail "the recorded pointer session replays to another screen than the window showed (see $work/recorded-pointer/, $work/pointer-replay/final/screen.png; record $work/pointer-session.keys)"
echo "record: clicks and a drag replay headless as their keys to the window's screen"

# A window started by a person under a Spanish locale speaks Spanish, and
# its record says so: it replays headless in Spanish to the window's screen.
# A lesson played under that locale stays in Catalan, as it was written.
LC_ALL= LANG=es_ES.UTF-8 start_program spanish --record "$work/spanish.keys"
xdotool key --delay 20 space space space 1 3 2 F1 F2 F3
sleep 0.5
wait_for "grab spanish" 5 "no picture of the Spanish window"
end_program spanish
grep -q '^seed:[0-9]* lang:es  # ' "$work/spanish.keys" ||
  fail "the record of a window under LANG=es_ES.UTF-8 does not say lang:es: $(head -1 "$work/spanish.keys")"
sed '$s/ *F10$//' "$work/spanish.keys" >"$work/spanish-less-f10.keys"
"$bin" --headless --keys "$work/spanish-less-f10.keys" --dump "$work/spanish-replay" --lang ca >/dev/null 2>&1 ||
  fail "the Spanish record does not replay"
grep -q 'coef. de correlación' "$work/spanish-replay/final/state.json" ||
  fail "the Spanish record replays in another language (see $work/spanish-replay/final/)"
shows spanish "$work/spanish-replay/final/screen.png" ||
  fail "the Spanish record replays to another screen than the window showed (see $work/spanish/, $work/spanish-replay/final/screen.png)"
# (Its screens, not its title: a locale this machine lacks leaves the
# window's old-style title name in ASCII alone.)
LC_ALL= LANG=es_ES.UTF-8 start_program spanish-lesson --play "$work/paused.keys" --pace 50 --dump "$work/spanish-lesson"
wait_for "[ -f '$work/spanish-lesson/waiting/state.json' ]" 10 "the lesson under a Spanish locale did not reach its dump"
grep -q 'coef.correlació' "$work/spanish-lesson/waiting/state.json" ||
  fail "a lesson under LANG=es_ES.UTF-8 is not in Catalan (see $work/spanish-lesson/waiting/)"
end_program spanish-lesson
echo "a Spanish locale: the window speaks Spanish and records lang:es; a lesson stays Catalan"

# A record file that cannot be written: one line, before any window opens.
out=$("$bin" --record "$work/no/such/folder/x.keys" 2>&1)
rc=$?
[ "$rc" != 0 ] && [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] ||
  fail "an unwritable record file gave exit $rc and: $out"
echo "lesson window test passed"

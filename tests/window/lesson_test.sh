#!/usr/bin/env bash
# Lessons in the real window under Xvfb: a played lesson writes the same
# dumps and shows the same screen as its headless run; a key pressed while
# it plays takes over and acts; the title says when a lesson plays; F12
# saves the headless screen.png's picture in the pictures folder and never
# reaches the program; a session typed with xdotool and recorded replays
# headless to the screen the window showed.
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

# grab NAME: the window's image as 640 x 400 screen pixels in $work/NAME.png.
grab() {
  import -window "$win" "$work/$1-window.png" 2>/dev/null || return 1
  "$convert" "$work/$1-window.png" -crop "$image" +repage -sample '640x400!' "$work/$1.png"
}

same_image() { [ "$(compare -metric AE "$1" "$2" /dev/null 2>&1)" = 0 ]; }

# Each example lesson played in the window, fast: its dump: steps write the
# same files as the headless run's, and the window shows the last of them.
for lesson in mean-point-and-line moving-a-point; do
  "$bin" --headless --keys "$lessons/$lesson.keys" --dump "$work/$lesson-headless" >/dev/null 2>&1 ||
    fail "$lesson: the headless run failed"
  start_program "$lesson" --play "$lessons/$lesson.keys" --pace 30 --dump "$work/$lesson-window"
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
  wait_for "grab $lesson && same_image '$work/$lesson.png' '$work/$lesson-headless/end/screen.png'" 5 \
    "$lesson: the window does not show the headless screen.png of the lesson's end (see $work/$lesson.png)"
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
      mv "$shot" "$work/"
    done
    echo "F12: the pictures folder, ~/Pictures, home; each picture is the headless screen.png"
    # The program still asks whether to move another point: n answers it.
    xdotool key n
    "$bin" --headless --keys <(cat "$lessons/$lesson.keys"; echo F12 n) --dump "$work/after-f12" >/dev/null 2>&1
    wait_for "grab after-f12 && same_image '$work/after-f12.png' '$work/after-f12/final/screen.png'" 5 \
      "after F12 the window does not go on as headless (see $work/after-f12.png)"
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
wait_for "grab taken && same_image '$work/taken.png' '$work/taken/final/screen.png'" 5 \
  "after F3 during the lesson the window does not show the line alone (see $work/taken.png)"
echo "a key during the lesson: the lesson stops, the key acts"
end_program slow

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
cp "$work/recorded.png" "$work/recorded-before-end.png"
end_program record
grep -q '^seed:[0-9]*  # Veldamor session recorded on [0-9-]* [0-9:]*$' "$work/session.keys" ||
  fail "the record does not begin with seed:N and the date: $(head -1 "$work/session.keys")"
grep -q 'wait:[0-9]' "$work/session.keys" || fail "the title screen's wait is not in the record: $(cat "$work/session.keys")"
grep -q 'F12' "$work/session.keys" && fail "F12 is in the record"
"$bin" --headless --keys "$work/session.keys" --dump "$work/replay" >/dev/null 2>&1 || fail "the record does not replay"
# The record ends with the F10 that ended the session; the screen before it:
sed '$s/ *F10$//' "$work/session.keys" >"$work/session-less-f10.keys"
"$bin" --headless --keys "$work/session-less-f10.keys" --dump "$work/replay" >/dev/null 2>&1
same_image "$work/recorded-before-end.png" "$work/replay/final/screen.png" ||
  fail "the recorded session replays to another screen than the window showed (see $work/recorded-before-end.png, $work/replay/final/screen.png; record $work/session.keys)"
grep -q '"ended": *true' "$work/replay/final/state.json" && fail "the replay without F10 ended the program"
echo "record: typed keys replay headless to the window's screen ($(wc -w <"$work/session.keys") words)"

# A record file that cannot be written: one line, before any window opens.
out=$("$bin" --record "$work/no/such/folder/x.keys" 2>&1)
rc=$?
[ "$rc" != 0 ] && [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] ||
  fail "an unwritable record file gave exit $rc and: $out"
echo "lesson window test passed"

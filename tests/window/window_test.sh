#!/usr/bin/env bash
# The real window under Xvfb shows exactly the image of the headless dump
# after the same keys, on the text and on the graphics screen; letters
# typed with dead keys and Compose reach the program; F10 typed into it,
# and a quit request, end the program with 0.
#
#   tests/window/window_test.sh [BINARY]     (default build/veldamor)
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing; under
# CI=true that is a failure (1).
set -u

bin=${1:-build/veldamor}

. "$(dirname "$0")/common.sh"

# The keys, one per screen, so that a key lost or delivered twice ends on
# another screen: "+" from the keypad leaves the title screen, "ç" (text
# input beyond ASCII) the first explanation screen, "1" the second; 2 in the
# options menu, 3 in the source menu. In the example menu, which takes only
# 1 to 5, come keys that must not be digits: F8, Escape, HOME, the keypad's
# END and down with NumLock off (not "1" and "2"), Enter. Then 1 and 1 lead
# through the exercise menu to the first exercise, on the graphics screen.
text_keys=(KP_Add "type:ç" 1 2 3 F8 Escape Home KP_End KP_Down Return)
text_script='+ c 1 2 3 F8 ESC HOME END DOWN ENTER'
graphics_keys=(1 1)
graphics_script="$text_script 1 1"

# xdotool types a character missing from the keyboard map by remapping a
# key for the moment of the press, and a client that reads the press before
# the new map loses it. A layout with "ç" on a key of its own (Spanish)
# leaves nothing to remap; every other key typed here is on it too.
setxkbmap es || fail "setxkbmap could not set the Spanish layout"

start_program window --seed 1
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "${WIDTH}x$HEIGHT" = "$VELDAMOR_WINDOW_SIZE" ] ||
  fail "window is ${WIDTH}x$HEIGHT, expected $VELDAMOR_WINDOW_SIZE"

type_keys "${text_keys[@]}"
check_screen text "$text_script"
type_keys "${graphics_keys[@]}"
check_screen graphics "$graphics_script"

# F10 goes to whatever has the focus, as a user's key does.
end_program window

# Letters typed with dead keys and with Compose, and one beyond Latin-1
# that the layout types, reach the program as their characters under a
# UTF-8 locale: the record holds them.
start_program typed --seed 1 --record "$work/typed.keys"
type_keys space space space
sleep 0.3
type_keys dead_acute a dead_diaeresis u ccedilla ntilde "type:α" Multi_key 1 2
sleep 0.3
end_program typed
grep -qF 'SPACE*3 á ü ç ñ α ½ F10' "$work/typed.keys" ||
  fail "the record of typed letters is not 'SPACE*3 á ü ç ñ α ½ F10': $(tail -1 "$work/typed.keys")"
echo "typed letters: dead keys, Compose and a Greek letter reach the program"

# Closing the window reaches SDL as a quit request, as a termination signal
# does: the program ends as with F10.
: >"$work/trace"
VELDAMOR_TRACE="$work/trace" "$bin" --seed 1 >"$work/close.out" 2>&1 &
prog_pid=$!
for _ in $(seq 200); do
  [ "$(grep -c '^present' "$work/trace")" -ge 2 ] && break
  sleep 0.05
done
kill -TERM "$prog_pid"
for _ in $(seq 100); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$prog_pid" 2>/dev/null && fail "the program still runs 5 s after a quit request"
wait "$prog_pid"
rc=$?
prog_pid=""
[ "$rc" = 0 ] || fail "after a quit request the program exited with $rc, expected 0: $(cat "$work/close.out")"
echo "window test passed: F10 and a quit request end the program with 0"

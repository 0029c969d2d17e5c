#!/usr/bin/env bash
# Faults of the host in the middle of an activity: no sound device for the
# beep; the window resized (below its minimum too), minimised, put in and
# out of full screen; the focus lost while a key is held. The program goes on as before.
#
#   tests/window/host_faults_test.sh [BINARY]     (default build/veldamor)
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing; under
# CI=true that is a failure (1).
set -u

bin=${1:-build/veldamor}

. "$(dirname "$0")/common.sh"

# No sound device at all: the beep of a refused answer must fail nowhere.
export SDL_AUDIODRIVER=none-such

start_program faults --seed 1
# The user-built cloud: a refused N (a beep), then N = 2.
type_keys space space space 1 4 1 Return 2 Return
sleep 0.3
kill -0 "$prog_pid" 2>/dev/null || fail "the program ended after a beep without a sound device: $(cat "$work/faults.out")"

# Resized small, to full screen and back, minimised and shown again, while
# the first point is being placed.
xdotool windowsize "$win" 500 300
sleep 0.3
# Made smaller than its minimum: with no window manager to keep it, the
# window grows back to it by itself.
xdotool windowsize "$win" 1 1
for _ in $(seq 40); do
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "${WIDTH}x$HEIGHT" = 320x240 ] && break
  sleep 0.05
done
[ "${WIDTH}x$HEIGHT" = 320x240 ] || fail "resized to 1 x 1 the window stays ${WIDTH}x$HEIGHT, expected its minimum, 320x240"
xdotool key F11
sleep 0.5
xdotool key F11
sleep 0.3
xdotool windowminimize "$win" 2>/dev/null || xdotool windowunmap "$win"
sleep 0.3
xdotool windowmap "$win"
xdotool windowsize "$win" 1280 1000
sleep 0.3
xdotool windowfocus --sync "$win"
type_keys End Right Right Right Right Right End F1 F3
check_screen after-resizing 'SPACE SPACE SPACE 1 4 1 ENTER 2 ENTER END RIGHT*5 END F1 F3'

# A key held down while the window loses its focus must not go on
# repeating once the focus is back: the screen stays still.
type_keys F4
xdotool keydown Right
sleep 0.4
xdotool windowunmap "$win"
xdotool keyup Right
sleep 0.3
xdotool windowmap "$win"
xdotool windowsize "$win" 1280 1000
sleep 0.3
xdotool windowfocus --sync "$win"
sleep 0.5
import -window "$win" "$work/still1.png" || fail "no screenshot of the window"
sleep 0.7
import -window "$win" "$work/still2.png" || fail "no screenshot of the window"
[ "$(compare -metric AE "$work/still1.png" "$work/still2.png" null: 2>&1)" = 0 ] ||
  fail "the screen still changes after the focus came back: a key goes on repeating"

# And the program still answers: F9 leads to the options menu.
type_keys F9
check_screen after-focus-loss 'SPACE SPACE SPACE 1 4 1 ENTER 2 ENTER END RIGHT*5 END F1 F3 F4 RIGHT F9'
end_program faults
echo "host faults test passed"

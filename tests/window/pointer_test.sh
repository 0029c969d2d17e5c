#!/usr/bin/env bash
# The mouse in the real window under Xvfb: clicks and a drag, mapped through
# the window's letterboxing and scaling, give the screen that the same
# CLICK and DRAG tokens give the headless driver.
#
#   tests/window/pointer_test.sh [BINARY]     (default build/veldamor)
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

bin=${1:-build/veldamor}

. "$(dirname "$0")/common.sh"

start_program pointer --seed 1

# The title and the explanation screens, a click anywhere; the options
# menu's line 1 and the source menu's line 4; N is typed.
click 10 10
click 630 390
click 320 200
click 200 168
click 120 264
xdotool type 3
xdotool key Return
sleep 0.3
# Three points placed by clicks on the plot; a click in the letterbox
# above the image is no click.
xdotool mousemove --window "$win" 400 5 click 1
click 200 200
click 240 180
click 160 220
check_screen placed 'CLICK:10,10 CLICK:630,390 CLICK:320,200 CLICK:200,168 CLICK:120,264 "3" ENTER
  CLICK:200,200 CLICK:240,180 CLICK:160,220'

# The F1 and F4 labels, a drag of the third point, then "n" of "(s/n)?".
click 430 95
click 430 325
drag 160 220 200 300
check_screen dragged 'CLICK:10,10 CLICK:630,390 CLICK:320,200 CLICK:200,168 CLICK:120,264 "3" ENTER
  CLICK:200,200 CLICK:240,180 CLICK:160,220 CLICK:430,95 CLICK:430,325 DRAG:160,220,200,300'
click 554 385
check_screen answered 'CLICK:10,10 CLICK:630,390 CLICK:320,200 CLICK:200,168 CLICK:120,264 "3" ENTER
  CLICK:200,200 CLICK:240,180 CLICK:160,220 CLICK:430,95 CLICK:430,325 DRAG:160,220,200,300 CLICK:554,385'

# The label of F10 ends the program.
click 430 365
for _ in $(seq 100); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$prog_pid" 2>/dev/null && fail "the program still runs 5 s after a click on the F10 label"
wait "$prog_pid"
rc=$?
prog_pid=""
[ "$rc" = 0 ] || fail "after the F10 label the program exited with $rc, expected 0"
echo "window pointer test passed: clicks and a drag give the headless screens"

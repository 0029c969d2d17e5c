#!/usr/bin/env bash
# The title screen's counted wait: 10000 polls of at least a millisecond
# each, so never under ten seconds, also while a stream of pointer motion
# reaches the window (each motion wakes the poll's sleep early); a key still
# ends it at once.
#
#   tests/window/counted_wait_test.sh [BINARY]     (default build/veldamor)
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing; under
# CI=true that is a failure (1).
set -u

bin=${1:-build/veldamor}

. "$(dirname "$0")/common.sh"

presents_after() {  # TRACE MICROSECONDS: the time of the first present after it
  awk -v after="$2" '$1 == "present" && $2 > after { print $2; exit }' "$1"
}
last_present() { awk '$1 == "present" { t = $2 } END { print t + 0 }' "$1"; }

start_program motion --seed 1
sleep 0.2
title_at=$(last_present "$work/motion.trace")
# Thousands of motions, as fast as xdotool sends them, over the first
# seconds of the wait; none is a click.
moves=()
for i in $(seq 4000); do moves+=(mousemove --window "$win" $((100 + i % 900)) $((100 + (i * 7) % 700))); done
xdotool "${moves[@]}"
explained_at=""
for _ in $(seq 400); do
  explained_at=$(presents_after "$work/motion.trace" $((title_at + 2000000)))
  [ -n "$explained_at" ] && break
  kill -0 "$prog_pid" 2>/dev/null || fail "the program ended on the title screen: $(cat "$work/motion.out")"
  sleep 0.05
done
[ -n "$explained_at" ] || fail "the title screen still waits 20 s after it was shown"
elapsed=$(awk -v a="$title_at" -v b="$explained_at" 'BEGIN { printf "%.2f", (b - a) / 1e6 }')
awk -v e="$elapsed" 'BEGIN { exit !(e >= 9.9) }' ||
  fail "the title screen's wait with the pointer moving lasted $elapsed s, expected at least 10"
echo "title screen's wait with the pointer moving: $elapsed s"
end_program motion

# A key ends the wait within a frame or two. The record made meanwhile
# counts the empty polls of the time the title screen was shown: each lasts
# a millisecond at least, and the count keeps up with the time within one
# of the window's longer sleeps.
start_program key --seed 1 --record "$work/key.keys"
sleep 1.5
shown=$(last_present "$work/key.trace")
xdotool key space
sleep 0.3
next=$(presents_after "$work/key.trace" "$shown")
[ -n "$next" ] || fail "the space bar did not end the title screen's wait"
echo "title screen: the space bar ended its wait"
end_program key
title_at=$(awk '$1 == "present" { print $2; exit }' "$work/key.trace")
pressed_at=$(awk '$1 == "key" { print $2; exit }' "$work/key.trace")
polls=$(grep -o 'wait:[0-9]*' "$work/key.keys" | head -1 | cut -d: -f2)
shown_ms=$(((pressed_at - title_at) / 1000))
[ -n "$polls" ] || fail "the record holds no wait: $(cat "$work/key.keys")"
((polls <= shown_ms && polls * 10 >= shown_ms * 9 - 3000)) ||
  fail "the title screen was shown $shown_ms ms before the key and the record counts $polls polls"
echo "title screen: $polls polls recorded in $shown_ms ms"

#!/usr/bin/env bash
# A recorded window session keeps every key the program took, whatever ends
# it: SIGHUP (as SIGTERM: as if closed, exit 0), the window destroyed by
# another client (as if closed), the program's connection killed and the X
# server gone (one veldamor: line, exit 1). The run of a key still growing
# (RIGHT*3) is in the record, and the record replays headless to the
# screen the window showed.
#
#   tests/window/record_ends_test.sh [BINARY]     (default build/veldamor)
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing; under
# CI=true that is a failure (1).
set -u

bin=${1:-build/veldamor}

. "$(dirname "$0")/common.sh"

# ends_with NAME HOW CODE MENTION: a session typed and recorded, ended by
# HOW; the program exits with CODE, and its standard error is empty or
# one line holding MENTION.
ends_with() {
  local name=$1 how=$2 code=$3 mention=$4
  start_program "$name" --seed 1 --record "$work/$name.keys"
  type_keys space space space 1 1 F1 Right Right Right
  sleep 0.3
  grab "$name"
  case $how in
    hup) kill -HUP "$prog_pid" ;;
    destroy) xdotool windowclose "$win" ;;
    kill-client) xdotool windowkill "$win" ;;
    server) kill "$xvfb_pid" ;;
  esac
  for _ in $(seq 100); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$prog_pid" 2>/dev/null && fail "$name: the program still runs 5 s later"
  wait "$prog_pid"
  local rc=$?
  prog_pid=""
  [ "$rc" = "$code" ] || fail "$name: exit $rc, expected $code: $(cat "$work/$name.out")"
  if [ -z "$mention" ]; then
    [ -s "$work/$name.out" ] && fail "$name: the program said: $(cat "$work/$name.out")"
  else
    [ "$(wc -l <"$work/$name.out")" = 1 ] && grep -q "^veldamor: .*$mention" "$work/$name.out" ||
      fail "$name: expected one veldamor: line about '$mention', got: $(cat "$work/$name.out")"
  fi
  grep -q ' F1 RIGHT\*3$' "$work/$name.keys" ||
    fail "$name: the record lost the last keys: $(cat "$work/$name.keys")"
  sed '$s/ *F10$//' "$work/$name.keys" >"$work/$name-replay.keys"
  "$bin" --headless --keys "$work/$name-replay.keys" --dump "$work/$name-replay" >/dev/null 2>&1 ||
    fail "$name: the record does not replay"
  shows "$name" "$work/$name-replay/final/screen.png" ||
    fail "$name: the record replays to another screen than the window showed (see $work/$name/)"
  echo "$name: the record holds every key and replays to the window's screen"
}

grab() {
  mkdir -p "$work/$1"
  import -window "$win" "$work/$1/window.png" 2>/dev/null
}
shows() { [ "$(compare_window "$work/$1/window.png" "$2" "$work/$1")" = 0 ]; }

ends_with hang-up hup 0 ""
ends_with destroyed destroy 0 ""
ends_with client-killed kill-client 1 "connection to the display was lost"
# Last: the server goes for good.
ends_with server-gone server 1 "connection to the display was lost"

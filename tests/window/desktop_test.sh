#!/usr/bin/env bash
# The window as a desktop program: at its default size, with its icon, with
# no sound device and nothing printed for the beep, and full screen in and
# out on an X server without a window manager. Every window pixel that lies
# wholly inside one pixel of the headless screen.png has that pixel's colour.
#
#   tests/window/desktop_test.sh [BINARY]     (default build/veldamor)
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

bin=${1:-build/veldamor}
# The default size, 960 x 720, and whatever sound systems the machine has:
# this one has no sound device.
export VELDAMOR_WINDOW_SIZE=
unset SDL_AUDIODRIVER

. "$(dirname "$0")/common.sh"
command -v xprop >/dev/null 2>&1 || skip "xprop is missing (apt-get install x11-utils)"

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  echo "${WIDTH}x$HEIGHT+$X+$Y"
}
wait_geometry() {  # WANTED: the window's size and place, within two seconds
  local got
  for _ in $(seq 40); do
    got=$(geometry)
    [ "$got" = "$1" ] && return 0
    sleep 0.05
  done
  fail "$2: the window is $got, expected $1"
}

start_program desktop --seed 1
windowed=$(geometry)
case $windowed in 960x720+*) ;; *) fail "at start the window is $windowed, expected 960 x 720" ;; esac

icon=$(xprop -id "$win" _NET_WM_ICON 2>/dev/null | head -c 300)
case $icon in *"Icon (64 x 64)"*) ;; *) fail "the window has no 64 x 64 icon: '$icon'" ;; esac

# A refused N beeps: with no sound device the beep is silent and nothing
# reaches the terminal.
keys='SPACE SPACE SPACE 1 4 1 ENTER 2 ENTER'
type_keys space space space 1 4 1 Return 2 Return
check_screen default-size "$keys"

screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2; exit }')
[ -n "$screen" ] || screen=1280x1024
xdotool key F11
wait_geometry "$screen+0+0" "in full screen"
check_screen full-screen "$keys"
xdotool key F11
wait_geometry "$windowed" "after full screen"
check_screen after-full-screen "$keys"

# Alt+Enter does the same, and the keys still reach the program.
xdotool key alt+Return
wait_geometry "$screen+0+0" "in full screen by Alt+Enter"
xdotool key alt+Return
wait_geometry "$windowed" "after full screen by Alt+Enter"
type_keys End
check_screen after-alt-enter "$keys END"

end_program desktop
[ ! -s "$work/desktop.out" ] || fail "the program printed (expected nothing): $(head -5 "$work/desktop.out")"

# Without a session bus the start-up asks libdbus for none unless it could
# start one: a dbus-launch on the PATH is still run, as libdbus runs it.
mkdir -p "$work/launcher"
printf '#!/bin/sh\ntouch "%s"\nexit 1\n' "$work/launched" >"$work/launcher/dbus-launch"
chmod +x "$work/launcher/dbus-launch"
(
  unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
  PATH="$work/launcher:$PATH" start_program launcher --seed 1
  end_program launcher
) || exit 1
[ -e "$work/launched" ] || fail "with dbus-launch on the PATH and no session bus, dbus-launch was not run"

echo "desktop test passed: default size, icon, silent beep, full screen in and out, a session bus started where it can be"

#!/usr/bin/env bash
# Idle cost of the window under Xvfb: CPU while the title screen counts its
# empty polls and while a menu waits without limit, the real length of the
# title screen's wait, the start-up time, key latency and peak memory.
#
#   bench/window_idle.sh [BINARY] [SECONDS]     (defaults: build/veldamor, 10)
set -u

bin=${1:-build/veldamor}
seconds=${2:-10}
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window_idle: $tool is missing (apt-get install xvfb xdotool)" >&2
    exit 77
  fi
done
[ -x "$bin" ] || { echo "window_idle: no program at $bin" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
prog_pid=""
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

now_us() { echo $(($(date +%s%N) / 1000)); }
ticks() { awk '{ print $14 + $15 }' "/proc/$prog_pid/stat"; }
hz=$(getconf CLK_TCK)
# CPU as percent of one core, from clock ticks over microseconds.
percent() { awk -v t="$1" -v us="$2" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * t / hz / (us / 1e6) }'; }
last_present() { awk '$1 == "present" { t = $2 } END { print t + 0 }' "$work/trace"; }
presents() { grep -c '^present' "$work/trace" 2>/dev/null || true; }

# -displayfd lets Xvfb pick a free display and say when it is ready.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset -br 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "window_idle: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY

: >"$work/trace"
launch=$(now_us)
VELDAMOR_TRACE="$work/trace" "$bin" --seed 1 >"$work/out" 2>&1 &
prog_pid=$!

# The title screen: its present is the last one before the long silence of
# the counted wait.
for _ in $(seq 400); do [ "$(presents)" -ge 1 ] && break; sleep 0.005; done
first_seen=$(now_us)
sleep 0.3
title_at=$(last_present)
t0=$(ticks)
w0=$(now_us)
# The first explanation screen: the first present well after the title's.
explained_at=""
for _ in $(seq 3000); do
  p=$(awk -v after=$((title_at + 2000000)) '$1 == "present" && $2 > after { print $2; exit }' "$work/trace")
  if [ -n "$p" ]; then explained_at=$p; break; fi
  kill -0 "$prog_pid" 2>/dev/null || break
  sleep 0.01
done
t1=$(ticks)
w1=$(now_us)
[ -n "$explained_at" ] || { echo "window_idle: the explanation screen never came" >&2; cat "$work/out" >&2; exit 1; }

# Two keys lead to the options menu, which waits without limit.
win=$(xdotool search --onlyvisible --pid "$prog_pid" | tail -1)
xdotool windowfocus --sync "$win"
xdotool key space
sleep 0.2
xdotool key space
sleep 0.5
t2=$(ticks)
w2=$(now_us)
sleep "$seconds"
t3=$(ticks)
w3=$(now_us)
hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$prog_pid/status")

xdotool key F10
for _ in $(seq 100); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.05; done
wait "$prog_pid"
rc=$?
prog_pid=""

latencies=$(awk '$1 == "present" && $3 != "-" { printf "%s%.1f", sep, $3 / 1000; sep = ", " }' "$work/trace")
printf '%-46s %s\n' "measure" "value"
printf '%-46s %s\n' "start-up, launch to first present (ms)" "$(( (first_seen - launch) / 1000 ))"
printf '%-46s %s\n' "title wait, title to explanation shown (s)" \
  "$(awk -v a="$title_at" -v b="$explained_at" 'BEGIN { printf "%.2f", (b - a) / 1e6 }')"
printf '%-46s %s\n' "title wait, window open to explanation (s)" \
  "$(awk -v b="$explained_at" 'BEGIN { printf "%.2f", b / 1e6 }')"
printf '%-46s %s\n' "CPU during the title wait (% of a core)" "$(percent $((t1 - t0)) $((w1 - w0)))"
printf '%-46s %s\n' "CPU waiting in the options menu (% of a core)" "$(percent $((t3 - t2)) $((w3 - w2)))"
printf '%-46s %s\n' "key to screen shown (ms)" "${latencies:--}"
printf '%-46s %s\n' "peak memory, VmHWM (MB)" "$(awk -v k="$hwm" 'BEGIN { printf "%.1f", k / 1024 }')"
printf '%-46s %s\n' "exit code after F10" "$rc"

#!/usr/bin/env bash
# CPU time of a minute of idling in a window, per screen and renderer: the game runs a
# QA script that opens the screen, settles for 5 s and then waits 60 s; the process's own
# CPU time (user + system, from /proc) is sampled at the start and the end of the minute.
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]     (needs a display: DISPLAY=:N, e.g. Xvfb)
# Prints one line per case: screen, renderer, CPU seconds, share of one core, and the
# frame counters the window logged (built / presented / skipped). The cabin_alarm case
# holds the air alarm pulsing for the minute: its figure to watch is the CPU time per
# presented frame against the 16.7 ms of a 60 Hz frame.
#   CASES="menu cabin cabin_alarm" RENDERERS="software gpu" choose (all by default).
set -euo pipefail
build=${1:-build}
secs=${2:-60}
bin=$(cd "$build" && pwd)/starhive
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
run_case() {  # NAME RENDERER SCRIPT_LINES...
  local name=$1 renderer=$2; shift 2
  local script=$work/$name.qa
  printf '%s\n' "$@" "wait $((secs + 10))" quit > "$script"
  rm -f "$work"/p.db*
  "$bin" --verbose --renderer "$renderer" --prefs "$work/p.db" --seed 1 --script "$script" > "$work/log" 2>&1 &
  local pid=$!
  sleep 8
  local t0; t0=$(cpu_ticks $pid)
  sleep "$secs"
  local t1; t1=$(cpu_ticks $pid)
  wait $pid || { echo "$name $renderer: the game failed"; tail -5 "$work/log"; return 1; }
  local frames; frames=$(grep -o 'Frames: .*' "$work/log" | tail -1)
  awk -v n="$name" -v r="$renderer" -v a="$t0" -v b="$t1" -v k="$tick" -v s="$secs" -v f="$frames" \
    'BEGIN { c = (b - a) / k; printf "%-14s %-9s cpu %.2f s over %d s = %.2f %% of a core   %s\n", n, r, c, s, 100 * c / s, f }'
}
cases=${CASES:-menu cabin cabin_alarm}
for r in ${RENDERERS:-software gpu}; do
  for c in $cases; do
    case $c in
      menu) run_case menu "$r" "load-scene LaunchExpedition" "wait 3" "expect-scene LaunchExpedition" ;;
      cabin) run_case cabin "$r" "load-scene LaunchExpedition" "wait 1" "tap Canvas/Buttons/Start" "wait 3" "expect-scene Cabin" ;;
      cabin_alarm) run_case cabin_alarm "$r" "load-scene LaunchExpedition" "wait 1" "tap Canvas/Buttons/Start" "wait 2" \
        "expect-scene Cabin" "set-resource air 6" "wait 1" ;;
    esac
  done
done

#!/usr/bin/env bash
# Instruction counts per frame of bench_frame_instructions under callgrind, and the ratios to
# the 300-sprite floor. Budget: cabin_event at most 2x the floor.
#   bench/frame_instructions.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
build=${1:-build}
frames=${2:-10}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy valgrind --tool=callgrind --collect-atstart=no \
  --callgrind-out-file="$out/cg.%p" "$build/bench/bench_frame_instructions" "$frames" >/dev/null 2>"$out/log" ||
  { cat "$out/log" >&2; exit 1; }
declare -A ir
for f in "$out"/cg.*.*; do
  name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
  total=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$f")
  [ -n "$name" ] && ir[$name]=$total
done
floor=${ir[floor]:?no floor dump}
printf '%-12s %14s %10s\n' case "Ir/frame" "x floor"
for c in floor cabin cabin_event; do
  v=${ir[$c]:?no $c dump}
  awk -v n="$c" -v v="$v" -v f="$floor" -v k="$frames" 'BEGIN{printf "%-12s %14.0f %10.2f\n", n, v/k, v/f}'
done
awk -v v="${ir[cabin_event]}" -v f="$floor" 'BEGIN{ if (v <= 2*f) print "budget met: cabin_event <= 2x floor"; else print "budget NOT met: cabin_event > 2x floor" }'

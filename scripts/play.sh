#!/usr/bin/env bash
# Sets everything up and starts the game. Extra arguments go to the game
# (e.g. --window 1920x1080, --fullscreen, --headless --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
headless=0
for a in "$@"; do [ "$a" = --headless ] && headless=1; done
if [ $headless = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY is not set): start the game with --headless, e.g. scripts/play.sh --headless --script tests/scenarios/startup_dump.qa" >&2
  exit 1
fi
exec ./build/starhive "$@"

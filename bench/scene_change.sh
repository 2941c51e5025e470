#!/usr/bin/env bash
# The menu -> cabin scene change frame by frame, with an empty raster cache and again with the
# cache that run filled. Budget: no frame longer than 50 ms warm.
#   bench/scene_change.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$cache"
"$build/bench/bench_scene_change" cold
"$build/bench/bench_scene_change" warm

#!/usr/bin/env bash
# Sets everything up and runs every test.
#   scripts/test.sh             the normal build (build/)
#   scripts/test.sh --sanitize  the AddressSanitizer + UBSan build (build-asan/)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh "$@"
build_dir=build
[ "${1:-}" = --sanitize ] && build_dir=build-asan
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build_dir" --output-on-failure -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# The shipped designer data must pass the validator.
"$build_dir/starhive" validate --data assets

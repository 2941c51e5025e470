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

# The libFuzzer targets (clang, build-fuzz/): each one runs briefly over its corpus.
if [ "${1:-}" != --sanitize ] && command -v clang++-14 >/dev/null; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DSTARHIVE_LIBFUZZER=ON -DSTARHIVE_TESTS=OFF -DSTARHIVE_BENCH=OFF >/dev/null
  targets=()
  for src in fuzz/*.cpp; do targets+=("fuzz_$(basename "$src" .cpp)"); done
  cmake --build build-fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}"
  for t in "${targets[@]}"; do bash fuzz/run.sh "${t#fuzz_}" "${FUZZ_SECONDS:-10}"; done
fi

#!/usr/bin/env bash
# Runs one libFuzzer target of the clang build (build-fuzz/) over a working copy of its
# committed corpus, with its dictionary when there is one.
#   fuzz/run.sh TARGET [SECONDS] [RUNS]     e.g. fuzz/run.sh stored_records 600
# New inputs collect in build-fuzz/corpus/TARGET (the committed corpus is not changed);
# a crash leaves its input in build-fuzz/artifacts/TARGET/ and ends with an error.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz/run.sh TARGET [SECONDS] [RUNS]}
seconds=${2:-60}
runs=${3:--1}
bin=build-fuzz/fuzz/fuzz_$target
[ -x "$bin" ] || { echo "fuzz/run.sh: $bin is missing; build it first (see fuzz/README.md)" >&2; exit 2; }
work=build-fuzz/corpus/$target
artifacts=build-fuzz/artifacts/$target
mkdir -p "$work" "$artifacts"
cp -n fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
dict=()
[ -f fuzz/dict/"$target".dict ] && dict=(-dict=fuzz/dict/"$target".dict)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$bin" "${dict[@]}" -max_total_time="$seconds" -runs="$runs" -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$artifacts"/ "$work"

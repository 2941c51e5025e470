#!/usr/bin/env bash
# Checks that the C++ lines a change adds or edits follow .clang-format.
#   scripts/format-check.sh [BASE]    (default: where this branch left main)
# Only changed lines are checked: the tree as a whole predates the file and is
# not reformatted in one go. Prints the needed changes and exits 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v git-clang-format >/dev/null; then
  echo "format-check: git-clang-format is missing (Debian package clang-format)" >&2
  exit 2
fi
base=${1:-$(git merge-base HEAD main 2>/dev/null || git rev-parse --verify -q HEAD~1 || true)}
if [ -z "$base" ]; then
  echo "format-check: no earlier commit to compare with; nothing to check"
  exit 0
fi
out=$(git clang-format --quiet --diff --extensions cpp,h "$base" -- src tests tools bench fuzz || true)
if [ -n "$out" ] && [ "$out" != "no modified files to format" ] && ! grep -q "did not modify any files" <<<"$out"; then
  echo "$out"
  echo "format-check: the lines above differ from .clang-format (since $(git rev-parse --short "$base"))" >&2
  exit 1
fi
echo "format-check: changed lines follow .clang-format (since $(git rev-parse --short "$base"))"

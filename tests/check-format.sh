#!/bin/sh
# Fails when a C++ source of ours does not follow .clang-format, naming the
# lines, and says how to put them right.
#   check-format.sh [clang-format]
set -eu
clang_format=${1:-clang-format}
cd "$(dirname "$0")/.."

if ! command -v "$clang_format" >/dev/null 2>&1; then
    echo "check-format: $clang_format not found (apt-get install clang-format)" >&2
    exit 1
fi

# The tracked sources; a tree without git (an unpacked release) has no
# build directories either, so a plain search finds the same files.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files '*.cpp' '*.h')
else
    files=$(find app cli link profile protocol resources tests translation -name '*.cpp' -o -name '*.h')
fi

# shellcheck disable=SC2086
if ! "$clang_format" --dry-run --Werror $files; then
    echo "check-format: to put it right, run  $clang_format -i \$(git ls-files '*.cpp' '*.h')" >&2
    exit 1
fi

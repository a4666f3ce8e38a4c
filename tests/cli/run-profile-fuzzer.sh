#!/bin/sh
# Runs the profile reader's fuzzer for a bounded time on the seed corpus.
#   run-profile-fuzzer.sh SOURCE_DIR JSON_INCLUDE_DIR WORK_DIR [FUZZER]
# Without FUZZER the fuzzer is first built with clang++ (or $FUZZ_CXX), since
# g++ has no libFuzzer. Exits 77, which ctest reads as skipped, when no
# compiler with a fuzzer runtime is at hand.
set -eu

SKIP=77
source_dir=$1
json_include=$2
work_dir=$3
fuzzer=${4:-}
max_seconds=${FUZZ_SECONDS:-20}
max_runs=${FUZZ_RUNS:-2000000}

mkdir -p "$work_dir/new-inputs"

if [ -z "$fuzzer" ]; then
    cxx=${FUZZ_CXX:-clang++}
    if ! command -v "$cxx" >/dev/null 2>&1; then
        echo "run-profile-fuzzer: $cxx not found; skipping"
        exit $SKIP
    fi
    flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
    # A compiler without the fuzzer runtime is a missing tool, not a fault
    # of ours; only a probe that links tells the two apart.
    probe="$work_dir/probe"
    printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
        >"$probe.cpp"
    # shellcheck disable=SC2086
    if ! "$cxx" $flags "$probe.cpp" -o "$probe" >"$probe.log" 2>&1; then
        cat "$probe.log"
        echo "run-profile-fuzzer: $cxx cannot build a libFuzzer target; skipping"
        exit $SKIP
    fi
    fuzzer="$work_dir/fuzz_profile"
    # The JSON library is a system header: its own warnings are not ours.
    # -idirafter rather than -isystem, which would put /usr/include ahead of
    # the C++ library's own wrappers of the C headers.
    # shellcheck disable=SC2086
    "$cxx" $flags -Wall -Wextra -Wconversion -Wno-sign-conversion -Werror \
        -I"$source_dir/cli" -I"$source_dir/protocol" -idirafter "$json_include" \
        "$source_dir/cli/ProfileReader.cpp" "$source_dir/cli/ParamNames.cpp" \
        "$source_dir/tests/cli/fuzz_profile.cpp" \
        -o "$fuzzer"
fi

# New inputs go to a directory of the build, never into the seeds. The
# dictionary steers the mutations towards the names the reader knows.
exec "$fuzzer" -max_total_time="$max_seconds" -runs="$max_runs" -timeout=10 -rss_limit_mb=2048 \
    -dict="$source_dir/tests/cli/profile.dict" \
    -artifact_prefix="$work_dir/" "$work_dir/new-inputs" "$source_dir/tests/cli/profile-corpus"

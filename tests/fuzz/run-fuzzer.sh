#!/bin/sh
# Runs a libFuzzer target for a bounded time on its seed corpus.
#   run-fuzzer.sh --work DIR --corpus DIR [--dict FILE] [--fuzzer PATH] -- CLANG_ARGUMENTS...
# Without --fuzzer (or with an empty one) the fuzzer is first built with
# clang++ (or $FUZZ_CXX) from CLANG_ARGUMENTS, the sources and flags of the
# target, since g++ has no libFuzzer. Exits 77, which ctest reads as skipped,
# when no compiler with a fuzzer runtime is at hand.
set -eu

SKIP=77
work_dir=
corpus=
dict=
fuzzer=
while [ $# -gt 0 ]; do
    case "$1" in
        --work) work_dir=$2; shift 2 ;;
        --corpus) corpus=$2; shift 2 ;;
        --dict) dict=$2; shift 2 ;;
        --fuzzer) fuzzer=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "run-fuzzer: unknown option $1" >&2; exit 2 ;;
    esac
done
[ -n "$work_dir" ] && [ -n "$corpus" ] || { echo "run-fuzzer: --work and --corpus are needed" >&2; exit 2; }
max_seconds=${FUZZ_SECONDS:-20}
max_runs=${FUZZ_RUNS:-2000000}

mkdir -p "$work_dir/new-inputs"

if [ -z "$fuzzer" ]; then
    cxx=${FUZZ_CXX:-clang++}
    if ! command -v "$cxx" >/dev/null 2>&1; then
        echo "run-fuzzer: $cxx not found; skipping"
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
        echo "run-fuzzer: $cxx cannot build a libFuzzer target; skipping"
        exit $SKIP
    fi
    fuzzer="$work_dir/fuzzer"
    # shellcheck disable=SC2086
    "$cxx" $flags -Wall -Wextra -Wconversion -Wno-sign-conversion -Werror "$@" -o "$fuzzer"
fi

# New inputs go to a directory of the build, never into the seeds. A
# dictionary steers the mutations towards the names a reader knows.
set -- -max_total_time="$max_seconds" -runs="$max_runs" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work_dir/"
[ -n "$dict" ] && set -- "$@" -dict="$dict"
exec "$fuzzer" "$@" "$work_dir/new-inputs" "$corpus"

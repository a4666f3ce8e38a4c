#!/bin/sh
# Runs the built qorvanectl as a user would: --help, the help of `set`, and
# a `set` that its own checks refuse, in English and in other languages. The in-process tests share the
# parser's definition with the program, but only the binary shows that the
# CLI11 it was built against accepts that definition at all: a parser that
# refuses it aborts the program before it reads a word.
#   check-built-qorvanectl.sh QORVANECTL
set -u

qorvanectl=$1
failures=0
output=$(mktemp)
trap 'rm -f "$output"' EXIT

# expect EXIT_STATUS TEXT -- ARGUMENTS...: the run exits with EXIT_STATUS and
# prints TEXT (on either stream).
expect() {
    status=$1 text=$2
    shift 3
    "$qorvanectl" "$@" >"$output" 2>&1
    got=$?
    if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" "$output"; then
        echo "FAIL: qorvanectl $*: exit $got (expected $status), output:"
        sed 's/^/    /' "$output"
        echo "    (expected it to contain: $text)"
        failures=$((failures + 1))
    else
        echo "ok: qorvanectl $*"
    fi
}

expect 0 "bootloader" -- --help
expect 0 "AXIS.PARAM=VALUE" -- set --help
expect 0 "qorvanectl " -- --version
# Refused before any joystick is looked for, so the machine's devices do not matter.
expect 2 "x.dz-low must be from 0.0 to 25.0" -- set x.dz-low=25.1
expect 2 "VALUES is required" -- set

# In another language, from the catalogues built beside the program: the
# same exit code, the words of the catalogue, the form for the count.
LANGUAGE=de expect 2 "VALUES ist erforderlich" -- set
LANGUAGE=ja expect 2 "VALUES が必要です" -- set
LANGUAGE=de expect 2 "Das folgende Argument wurde nicht erwartet: a" -- list a
LANGUAGE=de expect 2 "Die folgenden Argumente wurden nicht erwartet: b a" -- list a b
LANGUAGE=ru expect 2 "Непредвиденные аргументы: b a" -- list a b
# The first language of the list that has a catalogue; none in the C locale.
LANGUAGE=xx:de expect 2 "VALUES ist erforderlich" -- set
LC_ALL=C LANGUAGE=de expect 2 "VALUES is required" -- set

# Where no catalogue matches, English byte for byte.
same_as_english() {
    LANGUAGE= "$qorvanectl" "$@" >"$english" 2>&1
    LANGUAGE=xx "$qorvanectl" "$@" >"$output" 2>&1
    if cmp -s "$english" "$output"; then
        echo "ok: qorvanectl $* with LANGUAGE=xx is English"
    else
        echo "FAIL: qorvanectl $* with LANGUAGE=xx differs from English:"
        diff "$english" "$output" | head -n 10 | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}
english=$(mktemp)
trap 'rm -f "$output" "$english"' EXIT
same_as_english --help
same_as_english list a b

[ "$failures" -eq 0 ]

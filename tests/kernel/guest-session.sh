#!/bin/sh
# Runs inside the test guest, chrooted into the host's root: runs the guest
# test program and turns its outcome into the one verdict line the host
# waits for. The program starts the uhid front-end itself, after its window
# is up, so that discovery goes through real kernel uevents.
#
# From the kernel command line: QORVANE_GUEST (the test program) and
# QORVANE_FRONTEND (qorvane-uhid-joystick).

# Everything but /run is the host's, read-only.
export HOME=/run/home
export TMPDIR=/run/tmp
export XDG_RUNTIME_DIR=/run/user
export QT_QPA_PLATFORM=offscreen
# Leak checking needs ptrace-free stop-the-world that this minimal guest
# does not always give; the host runs the leak-checked tests anyway.
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"

if [ ! -e /dev/uhid ]; then
    echo "KERNEL-E2E-SETUP: /dev/uhid is missing"
    echo "KERNEL-E2E: 0 passed, 1 failed"
    exit 1
fi

log=$TMPDIR/guest-test.log
"$QORVANE_GUEST" -o "$log,txt" -o -,txt
status=$?

totals=$(grep '^Totals:' "$log")
passed=$(echo "$totals" | sed -n 's/^Totals: \([0-9]*\) passed, \([0-9]*\) failed.*/\1/p')
failed=$(echo "$totals" | sed -n 's/^Totals: \([0-9]*\) passed, \([0-9]*\) failed.*/\2/p')
if [ -z "$passed" ] || [ -z "$failed" ]; then
    echo "KERNEL-E2E-SETUP: the guest test ended with status $status before its totals"
    passed=0
    failed=1
elif [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "KERNEL-E2E-SETUP: kernel log of the HID devices:"
    dmesg | grep -E 'hid-generic|hidraw|uhid' | grep -v QORVANE_ | tail -n 20
fi
echo "KERNEL-E2E: $passed passed, $failed failed"

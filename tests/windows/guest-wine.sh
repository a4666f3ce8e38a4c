#!/bin/sh
# Sourced by the guest sessions that run Wine: writable layers over /tmp and
# the host's Wine prefix, Wine's environment, and the udev daemon that
# tells Wine's HID bus of new hidraw nodes. The session has sourced
# tests/kernel/guest-verdict.sh for pass and setup_failed, and
# QORVANE_WINEPREFIX comes from the kernel command line.

guest_wine_setup() {
    # wineserver keeps its socket under /tmp whatever TMPDIR says, and the
    # prefix is written to by every Wine program: both get tmpfs over the
    # read-only share. TMPDIR itself must stay unset: Debian 13's wineserver
    # (Wine 10) aborts with "free(): invalid pointer" whenever it is set.
    overlay() {
        lower=$1 name=$2
        mkdir -p "/run/overlay/$name/upper" "/run/overlay/$name/work" || return 1
        mount -t overlay overlay \
            -o "lowerdir=$lower,upperdir=/run/overlay/$name/upper,workdir=/run/overlay/$name/work" "$3"
    }
    overlay /tmp tmp /tmp || setup_failed "cannot lay a writable overlay over /tmp"
    mkdir -p /run/wineprefix
    overlay "$QORVANE_WINEPREFIX" prefix /run/wineprefix || setup_failed "cannot lay a writable overlay over the Wine prefix"
    # Wine refuses a prefix that belongs to someone else (the host's user).
    chown 0:0 /run/wineprefix || setup_failed "cannot take the Wine prefix over"
    export WINEPREFIX=/run/wineprefix
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

    # Wine's HID bus learns of new hidraw nodes from udev's daemon only.
    udevd=""
    for candidate in /usr/lib/systemd/systemd-udevd /lib/systemd/systemd-udevd; do
        [ -x "$candidate" ] && { udevd=$candidate; break; }
    done
    [ -n "$udevd" ] || setup_failed "systemd-udevd is missing (Debian package udev)"
    SYSTEMD_IGNORE_CHROOT=1 "$udevd" --daemon --resolve-names=never >/run/udevd.log 2>&1 \
        || setup_failed "systemd-udevd did not start: $(tail -n 3 /run/udevd.log)"
    tries=30
    while [ ! -S /run/udev/control ] && [ "$tries" -gt 0 ]; do sleep 1; tries=$((tries - 1)); done
    [ -S /run/udev/control ] || setup_failed "systemd-udevd made no control socket"
    pass "udev daemon and writable layers are up"
}

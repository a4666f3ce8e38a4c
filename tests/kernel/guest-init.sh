#!/bin/busybox sh
# /init of the test guest. Loads the HID and 9p modules by hand (nothing
# loads them without a udev daemon), mounts the host's root read-only and
# runs the test session in a chroot of it, so that the guest runs the very
# binaries and libraries the host built. The host reads the verdict from the
# serial console; qemu's own exit status says nothing about the guest.
#
# Set by the host on the kernel command line (the kernel hands unknown
# name=value parameters to init as environment variables):
#   QORVANE_SESSION   script to run in the chroot
#   QORVANE_PROBE     set only when the host asks whether a guest runs at all
#                     under this accelerator: say so and power off at once

/bin/busybox --install -s /bin
export PATH=/bin

# The initramfs carries no device nodes, so init starts without a console:
# mount devtmpfs first and take the console from there.
mount -t devtmpfs devtmpfs /dev
exec </dev/console >/dev/console 2>&1

if [ -n "$QORVANE_PROBE" ]; then
    # Spelled differently from the command line, which the kernel may echo.
    echo "KERNEL-E2E-PROBE: init ran"
    poweroff -f
fi

setup_failed() {
    echo "KERNEL-E2E-SETUP: $*"
    echo "KERNEL-E2E: 0 passed, 1 failed"
    poweroff -f
}

mount -t proc proc /proc
mount -t sysfs sysfs /sys

echo "KERNEL-E2E-SETUP: kernel $(uname -r)"
while read -r module; do
    insmod "/modules/$module" || setup_failed "insmod $module failed"
done < /modules/order

mkdir -p /host
mount -t 9p -o trans=virtio,version=9p2000.L,ro,msize=262144,cache=loose hostroot /host \
    || setup_failed "cannot mount the host's root over 9p"

# A private /proc, /sys and /dev inside the chroot, and a writable /run. The
# host's /tmp stays visible (a build tree may live there), so the session
# writes under /run; an empty /run also tells libudev that no udev daemon
# runs here.
mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -t devtmpfs devtmpfs /host/dev
mount -t tmpfs tmpfs /host/run

[ -n "$QORVANE_SESSION" ] || setup_failed "no QORVANE_SESSION on the kernel command line"
chroot /host /bin/sh "$QORVANE_SESSION" || echo "KERNEL-E2E-SETUP: the session ended with status $?"
sync
poweroff -f

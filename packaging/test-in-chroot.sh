#!/bin/sh
# Tries the README's commands the way a new user would, on a fresh Debian:
# debootstraps RELEASE into a directory with nothing but git, make and
# ca-certificates, copies the committed tree (HEAD, no build directories)
# into /root/qorvane there, runs `make test` in it as root, then installs the
# .deb it built, starts both programs and removes the package again.
#   packaging/test-in-chroot.sh [--dir DIR] [--keep] [--mirror URL] bookworm|trixie
# --dir   where the chroot goes (default /var/tmp/qorvane-chroot-RELEASE; it
#         must not exist yet)
# --keep  leave the chroot in place afterwards, to look into a failure
# Needs root and debootstrap; takes about an hour on two idle cores (56
# minutes for bookworm), half of it the Qt for Windows, which the chroot has
# no cache of. The mounts it makes are taken down on every way out, Ctrl+C
# included.
set -eu

usage() {
    echo "usage: $0 [--dir DIR] [--keep] [--mirror URL] bookworm|trixie" >&2
    exit 2
}

dir=
keep=0
mirror=http://deb.debian.org/debian
security_mirror=http://deb.debian.org/debian-security
while [ $# -gt 0 ]; do
    case "$1" in
        --dir) [ $# -ge 2 ] || usage; dir=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        --mirror) [ $# -ge 2 ] || usage; mirror=$2; shift 2 ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -eq 1 ] || usage
release=$1
case "$release" in
    bookworm | trixie) ;;
    *) echo "test-in-chroot: $release is not a release this script knows (bookworm, trixie)" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "test-in-chroot: debootstrap and chroot need root" >&2; exit 1; }
command -v debootstrap >/dev/null 2>&1 || { echo "test-in-chroot: debootstrap is missing (apt-get install debootstrap)" >&2; exit 1; }

source_dir=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
dir=${dir:-/var/tmp/qorvane-chroot-$release}
if [ -e "$dir" ]; then
    echo "test-in-chroot: $dir exists; remove it or pick another with --dir" >&2
    exit 1
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd -P)

# Mounts are recorded as they are made and taken down last first. Anything
# still running inside the chroot (a ctest child after Ctrl+C) holds them,
# so it is stopped first; the directory is removed only once nothing is
# mounted under it, since a bound /dev would otherwise go with it.
mounted=
mount_in() { # <target below the chroot> <mount arguments...>
    target=$dir$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted="$target $mounted"
}

stop_processes_inside() {
    for root_link in /proc/[0-9]*/root; do
        pid=${root_link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$root_link" 2>/dev/null)" = "$dir" ] && kill -KILL "$pid" 2>/dev/null
    done
    return 0
}

tear_down() {
    status=$?
    trap - EXIT INT TERM
    stop_processes_inside
    for target in $mounted; do
        umount "$target" 2>/dev/null || umount -l "$target" || echo "test-in-chroot: could not unmount $target" >&2
    done
    if grep -qF " $dir/" /proc/self/mounts; then
        echo "test-in-chroot: something is still mounted under $dir; leaving it in place" >&2
    elif [ "$keep" = 1 ]; then
        echo "test-in-chroot: the chroot stays in $dir"
    else
        rm -rf --one-file-system "$dir"
    fi
    exit "$status"
}
trap tear_down EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

started=$(date +%s)
step() { echo "test-in-chroot: [$(( ($(date +%s) - started) / 60 )) min] $*"; }

step "debootstrap $release into $dir"
debootstrap --variant=minbase --include=git,make,ca-certificates "$release" "$dir" "$mirror" >"$dir.debootstrap.log" 2>&1 \
    || { tail -n 20 "$dir.debootstrap.log" >&2; echo "test-in-chroot: debootstrap failed (log: $dir.debootstrap.log)" >&2; exit 1; }
rm -f "$dir.debootstrap.log"
# The sources of an installed system: the release, its updates and security.
cat >"$dir/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security_mirror $release-security main
EOF
cp /etc/resolv.conf "$dir/etc/resolv.conf"

mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
# The host's /dev, so that /dev/kvm is there when the host has it; /dev/pts
# and /dev/shm are mounts of their own and get fresh ones.
mount_in /dev --bind /dev
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666 devpts
mount_in /dev/shm -t tmpfs -o mode=1777 shm

revision=$(git -C "$source_dir" rev-parse --short HEAD)
step "copying $revision (HEAD of $source_dir) to /root/qorvane"
mkdir -p "$dir/root/qorvane"
git -C "$source_dir" archive --format=tar HEAD | tar -x -C "$dir/root/qorvane"

# A login shell's environment, not the caller's. Run in the background and
# waited for, because the shell runs its traps only once a foreground
# command has ended: a SIGTERM would otherwise wait for all of `make test`.
in_chroot() {
    chroot "$dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 /bin/sh -c "$1" </dev/null &
    wait $!
}

step "make test"
in_chroot 'cd /root/qorvane && make test'

step "installing, starting and removing the package"
in_chroot '
    set -eu
    cd /root/qorvane
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq ./qorvane_*.deb >/dev/null
    qorvanectl --help >/dev/null
    # No joystick in a chroot: list says so with exit status 1. An abort
    # (134) or anything else fails.
    status=0
    qorvanectl list || status=$?
    [ "$status" -le 1 ] || { echo "qorvanectl list exited with $status" >&2; exit 1; }
    # The window on the offscreen platform: still running after a few
    # seconds means it started; timeout then stops it (exit status 124).
    status=0
    QT_QPA_PLATFORM=offscreen timeout 5 qorvane || status=$?
    [ "$status" -eq 124 ] || { echo "qorvane exited with $status within 5 s" >&2; exit 1; }
    apt-get remove -y -qq qorvane >/dev/null
    ! command -v qorvane >/dev/null
'
step "done: $release passed make test at $revision, and its package installed, started and went"

#!/usr/bin/env bash
# End-to-end test of the Linux HID backend against a real kernel: boots
# Debian's kernel in qemu with a tiny initramfs, shares the host's root
# read-only over 9p, and runs the guest test program there against the
# emulated joystick on the kernel's uhid bus. The host kernel need not have
# uhid, and nothing is installed on the host: the kernel package is
# downloaded once and unpacked into the cache directory.
#
#   run-kernel-e2e.sh --cache DIR --guest PROGRAM --frontend PROGRAM
#
# Passes only on the guest's verdict line "KERNEL-E2E: N passed, 0 failed";
# qemu's exit status says nothing about what happened inside.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=""
guest=""
frontend=""
boot_timeout=150

fail() {
    echo "kernel_e2e: FAIL: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --cache) cache=$2; shift 2 ;;
        --guest) guest=$2; shift 2 ;;
        --frontend) frontend=$2; shift 2 ;;
        --timeout) boot_timeout=$2; shift 2 ;;
        *) fail "unknown argument $1" ;;
    esac
done
if [ -z "$cache" ] || [ -z "$guest" ] || [ -z "$frontend" ]; then
    fail "usage: $0 --cache DIR --guest PROGRAM --frontend PROGRAM"
fi
[ -x "$guest" ] || fail "guest test program $guest is not built"
[ -x "$frontend" ] || fail "uhid front-end $frontend is not built"
guest=$(realpath "$guest")
frontend=$(realpath "$frontend")
mkdir -p "$cache"
cache=$(realpath "$cache")
for path in "$here" "$guest" "$frontend"; do
    # They reach the guest on the kernel command line, split at blanks.
    case "$path" in
        *[[:space:]]*) fail "$path contains a blank; build and run this test from a path without one" ;;
    esac
done

for tool in qemu-system-x86_64 busybox cpio gzip dpkg apt-get apt-cache; do
    command -v "$tool" >/dev/null \
        || fail "$tool is missing; packaging/install-deps.sh test installs what this test needs"
done
busybox=$(command -v busybox)
if ldd "$busybox" >/dev/null 2>&1; then
    fail "$busybox is linked dynamically and cannot run alone in the initramfs; install busybox-static"
fi

# --- The kernel --------------------------------------------------------------

apt_updated=no
apt_update() {
    [ "$apt_updated" = yes ] && return 1
    apt_updated=yes
    echo "kernel_e2e: refreshing the apt package lists"
    apt-get update -qq >/dev/null 2>&1
}

# The package behind linux-image-amd64 changes with every point release.
resolve_kernel_package() {
    { apt-cache depends linux-image-amd64 2>/dev/null || true; } \
        | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }'
}

package=$(resolve_kernel_package)
if [ -z "$package" ] && apt_update; then
    package=$(resolve_kernel_package)
fi
if [ -z "$package" ]; then
    # Offline: a kernel fetched by an earlier run will do.
    package=$(find "$cache" -maxdepth 1 -name 'linux-image-*.deb' -printf '%f\n' \
                  | sed 's/\.deb$//' | sort -V | tail -n 1)
    [ -n "$package" ] || fail "cannot tell which Debian kernel package to boot: apt-cache knows no linux-image-amd64 (no apt lists and no network?) and no kernel is cached in $cache"
fi

deb=$cache/$package.deb
if [ ! -f "$deb" ]; then
    download=$cache/download
    rm -rf "$download"
    mkdir -p "$download"
    echo "kernel_e2e: downloading $package (once; it stays in $cache)"
    if ! (cd "$download" && apt-get download -qq "$package" >/dev/null 2>&1); then
        apt_update || true
        (cd "$download" && apt-get download -qq "$package" >/dev/null 2>&1) \
            || fail "cannot download the kernel package $package with apt-get; this test needs network access to the Debian archive once (about 70 MB)"
    fi
    mv "$download"/"$package"_*.deb "$deb"
    rm -rf "$download"
    # A point release replaces the kernel; the one it replaced is dead weight.
    find "$cache" -mindepth 1 -maxdepth 1 -name 'linux-image-*' \
        ! -name "$package.deb" ! -name "$package" -exec rm -rf {} +
fi

# --- The modules -------------------------------------------------------------

# Nothing loads modules without a udev daemon, so the initramfs carries the
# ones we need, with their dependencies, in an order insmod accepts.
# hidraw is built into Debian's kernel; hid-generic must be bound or no
# hidraw node appears.
wanted_modules="hid_generic uhid 9p 9pnet_virtio virtio_pci"

module_contents() {
    case "$1" in
        *.ko) cat "$1" ;;
        *.ko.xz) xz -dc "$1" ;;
        *.ko.zst) zstd -qdc "$1" ;;
        *.ko.gz) gzip -dc "$1" ;;
        *) fail "unknown module format $1" ;;
    esac
}

module_depends() {
    module_contents "$1" | tr '\0' '\n' | sed -n 's/^depends=//p' | tr ',' ' '
}

# Fills load_order with the wanted modules of the tree at $module_dir and
# everything they depend on, dependencies first.
declare -A module_file visited
load_order=()
resolve_modules() {
    local file name module
    while IFS= read -r file; do
        name=${file##*/}
        name=${name%%.ko*}
        module_file[${name//-/_}]=$file
    done < <(find "$module_dir/kernel" -name '*.ko*')
    for module in $wanted_modules; do
        visit "$module"
    done
}
visit() {
    local name=${1//-/_}
    [ -n "${visited[$name]:-}" ] && return
    visited[$name]=1
    local file=${module_file[$name]:-}
    if [ -z "$file" ]; then
        grep -q "/${name//_/[_-]}\.ko\$" "$module_dir/modules.builtin" && return
        fail "module $name is neither in $package nor built into it"
    fi
    local dependency
    for dependency in $(module_depends "$file"); do
        visit "$dependency"
    done
    load_order+=("$name")
}

# The package unpacks to some 400 MB; only the kernel image and the modules
# the guest loads are kept, decompressed (busybox insmod cannot decompress).
kernel=$cache/$package
if [ "$(cat "$kernel/wanted" 2>/dev/null)" != "$wanted_modules" ]; then
    rm -rf "$kernel" "$kernel.partial"
    unpacked=$(mktemp -d "$cache/unpack.XXXXXX")
    dpkg -x "$deb" "$unpacked"
    kernel_version=$(ls "$unpacked/lib/modules")
    module_dir=$unpacked/lib/modules/$kernel_version
    [ -f "$unpacked/boot/vmlinuz-$kernel_version" ] || fail "$package holds no kernel image"
    resolve_modules
    mkdir -p "$kernel.partial/modules"
    cp "$unpacked/boot/vmlinuz-$kernel_version" "$kernel.partial/vmlinuz"
    echo "$kernel_version" > "$kernel.partial/version"
    for name in "${load_order[@]}"; do
        module_contents "${module_file[$name]}" > "$kernel.partial/modules/$name.ko"
        echo "$name.ko" >> "$kernel.partial/modules/order"
    done
    echo "$wanted_modules" > "$kernel.partial/wanted"
    mv "$kernel.partial" "$kernel"
    rm -rf "$unpacked"
fi
kernel_version=$(cat "$kernel/version")
vmlinuz=$kernel/vmlinuz
modules=$(sed 's/\.ko$//' "$kernel/modules/order" | paste -sd ' ')

# --- The initramfs -----------------------------------------------------------

initramfs=$kernel/initramfs.gz
initramfs_key=$kernel/initramfs.key
key=$( { cat "$here/guest-init.sh" "$kernel/modules/order"; sha256sum "$busybox"; } | sha256sum)
if [ ! -f "$initramfs" ] || [ "$(cat "$initramfs_key" 2>/dev/null)" != "$key" ]; then
    work=$(mktemp -d "$cache/initramfs.XXXXXX")
    mkdir -p "$work/bin" "$work/dev" "$work/proc" "$work/sys"
    cp "$busybox" "$work/bin/busybox"
    cp "$here/guest-init.sh" "$work/init"
    chmod 755 "$work/init"
    cp -r "$kernel/modules" "$work/modules"
    (cd "$work" && find . | cpio -o -H newc --quiet) | gzip -1 > "$initramfs.partial"
    mv "$initramfs.partial" "$initramfs"
    echo "$key" > "$initramfs_key"
    rm -rf "$work"
fi

# --- The boot ----------------------------------------------------------------

accel=tcg
if [ -w /dev/kvm ]; then
    accel=kvm
fi
console_log=$cache/console.log
echo "kernel_e2e: booting Debian kernel $kernel_version ($package) with $accel; modules: $modules"
started=$(date +%s%N)
set +e
timeout "$boot_timeout" qemu-system-x86_64 \
    -accel "$accel" -cpu max -smp 2 -m 1536 \
    -nodefaults -no-user-config -display none -monitor none -serial stdio -no-reboot \
    -kernel "$vmlinuz" -initrd "$initramfs" \
    -append "console=ttyS0 panic=-1 quiet QORVANE_SESSION=$here/guest-session.sh QORVANE_GUEST=$guest QORVANE_FRONTEND=$frontend" \
    -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
    < /dev/null 2>&1 | tr -d '\r' | tee "$console_log"
qemu_status=${PIPESTATUS[0]}
set -e
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
echo "kernel_e2e: guest ran for $((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000))) s (qemu status $qemu_status)"

[ "$qemu_status" -ne 124 ] || fail "the guest did not finish within $boot_timeout s"
verdict=$(grep -E '^KERNEL-E2E: [0-9]+ passed, [0-9]+ failed$' "$console_log" | tail -n 1 || true)
[ -n "$verdict" ] || fail "the guest printed no verdict (console log: $console_log)"
echo "kernel_e2e: $verdict"
[[ "$verdict" =~ ^KERNEL-E2E:\ [1-9][0-9]*\ passed,\ 0\ failed$ ]] || fail "the guest reported failures"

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
[ -n "$cache" ] && [ -n "$guest" ] && [ -n "$frontend" ] \
    || fail "usage: $0 --cache DIR --guest PROGRAM --frontend PROGRAM"
[ -x "$guest" ] || fail "guest test program $guest is not built"
[ -x "$frontend" ] || fail "uhid front-end $frontend is not built"
guest=$(realpath "$guest")
frontend=$(realpath "$frontend")
mkdir -p "$cache"
cache=$(realpath "$cache")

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
    apt-cache depends linux-image-amd64 2>/dev/null \
        | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }'
}

package=$(resolve_kernel_package)
if [ -z "$package" ] && apt_update; then
    package=$(resolve_kernel_package)
fi
if [ -z "$package" ]; then
    # Offline: any kernel unpacked by an earlier run will do.
    package=$(find "$cache" -maxdepth 2 -name .unpacked -printf '%h\n' 2>/dev/null \
                  | xargs -r -n1 basename | sort -V | tail -n 1)
    [ -n "$package" ] || fail "cannot tell which Debian kernel package to boot: apt-cache knows no linux-image-amd64 (no apt lists and no network?) and no kernel is cached in $cache"
fi

kernel_root=$cache/$package
if [ ! -e "$kernel_root/.unpacked" ]; then
    download=$cache/download
    rm -rf "$download" "$kernel_root"
    mkdir -p "$download"
    echo "kernel_e2e: downloading $package (once; it stays in $cache)"
    if ! (cd "$download" && apt-get download -qq "$package" >/dev/null 2>&1); then
        apt_update || true
        (cd "$download" && apt-get download -qq "$package" >/dev/null 2>&1) \
            || fail "cannot download the kernel package $package with apt-get; this test needs network access to the Debian archive once (about 70 MB)"
    fi
    dpkg -x "$download"/"$package"_*.deb "$kernel_root.partial"
    mv "$kernel_root.partial" "$kernel_root"
    touch "$kernel_root/.unpacked"
    rm -rf "$download"
fi

kernel_version=$(ls "$kernel_root/lib/modules")
vmlinuz=$kernel_root/boot/vmlinuz-$kernel_version
module_dir=$kernel_root/lib/modules/$kernel_version
[ -f "$vmlinuz" ] || fail "$package holds no kernel image at $vmlinuz"

# --- The modules -------------------------------------------------------------

# Nothing loads modules without a udev daemon, so the initramfs carries the
# ones we need, with their dependencies, in an order insmod accepts.
# hidraw is built into Debian's kernel; hid-generic must be bound or no
# hidraw node appears.
wanted_modules="hid_generic uhid 9p 9pnet_virtio virtio_pci"

declare -A module_file
while IFS= read -r file; do
    name=${file##*/}
    name=${name%%.ko*}
    module_file[${name//-/_}]=$file
done < <(find "$module_dir/kernel" -name '*.ko*')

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

is_builtin() {
    grep -q "/${1//_/[_-]}\.ko\$" "$module_dir/modules.builtin"
}

declare -A visited
load_order=()
visit() {
    local name=${1//-/_}
    [ -n "${visited[$name]:-}" ] && return
    visited[$name]=1
    local file=${module_file[$name]:-}
    if [ -z "$file" ]; then
        is_builtin "$name" && return
        fail "module $name is neither in $package nor built into it"
    fi
    local dependency
    for dependency in $(module_depends "$file"); do
        visit "$dependency"
    done
    load_order+=("$name")
}
for module in $wanted_modules; do
    visit "$module"
done

# --- The initramfs -----------------------------------------------------------

initramfs=$kernel_root/initramfs.gz
initramfs_key=$kernel_root/initramfs.key
key=$( { cat "$here/guest-init.sh"; echo "${load_order[*]}"; sha256sum "$busybox"; } | sha256sum)
if [ ! -f "$initramfs" ] || [ "$(cat "$initramfs_key" 2>/dev/null)" != "$key" ]; then
    work=$(mktemp -d "$cache/initramfs.XXXXXX")
    mkdir -p "$work/bin" "$work/dev" "$work/proc" "$work/sys" "$work/modules"
    cp "$busybox" "$work/bin/busybox"
    cp "$here/guest-init.sh" "$work/init"
    chmod 755 "$work/init"
    for name in "${load_order[@]}"; do
        # busybox insmod cannot decompress; the host does it once here.
        module_contents "${module_file[$name]}" > "$work/modules/$name.ko"
        echo "$name.ko" >> "$work/modules/order"
    done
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
echo "kernel_e2e: booting Debian kernel $kernel_version ($package) with $accel; modules: ${load_order[*]}"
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

#!/usr/bin/env bash
# End-to-end test of the Linux HID backend against a real kernel: boots
# Debian's kernel in qemu with a tiny initramfs, shares the host's root
# read-only over 9p, and runs the guest test program there against the
# emulated joystick on the kernel's uhid bus. The host kernel need not have
# uhid, and nothing is installed on the host: the kernel package is
# downloaded once and unpacked into the cache directory.
#
#   run-kernel-e2e.sh --cache DIR --guest PROGRAM --frontend PROGRAM [--timeout SECONDS]
#                     [--session SCRIPT] [--env NAME=VALUE]... [--cpu MODEL]
#
# --session replaces guest-session.sh as the script the guest runs (it must
# print the same verdict line); each --env puts NAME=VALUE into its
# environment (through the kernel command line: no blanks). --cpu is qemu's
# -cpu (default max).
#
# It boots with KVM only when a probe guest runs under it, else with TCG
# (QORVANE_KERNEL_E2E_ACCEL=tcg|kvm|auto overrides; see "The accelerator").
# Every qemu run is killed when its time is up, so the test cannot hang.
#
# Passes only on the guest's verdict line "KERNEL-E2E: N passed, 0 failed";
# qemu's exit status says nothing about what happened inside.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=""
guest=""
frontend=""
run_timeout=""
session=""
cpu=max
session_env=""

fail() {
    echo "kernel_e2e: FAIL: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --cache) cache=$2; shift 2 ;;
        --guest) guest=$2; shift 2 ;;
        --frontend) frontend=$2; shift 2 ;;
        --timeout) run_timeout=$2; shift 2 ;;
        --session) session=$2; shift 2 ;;
        --cpu) cpu=$2; shift 2 ;;
        --env) session_env="$session_env $2"; shift 2 ;;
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
session=$(realpath "${session:-$here/guest-session.sh}")
mkdir -p "$cache"
cache=$(realpath "$cache")
for path in "$here" "$guest" "$frontend" "$session" $session_env; do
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
    timeout -k 10 120 apt-get update -qq >/dev/null 2>&1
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
    if ! (cd "$download" && timeout -k 10 240 apt-get download -qq "$package" >/dev/null 2>&1); then
        apt_update || true
        (cd "$download" && timeout -k 10 240 apt-get download -qq "$package" >/dev/null 2>&1) \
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
# overlay gives sessions that need it (Wine's prefix) a writable layer.
wanted_modules="hid_generic uhid 9p 9pnet_virtio virtio_pci overlay"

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
# A run that fails half-way leaves no unpacked package or half-made
# directory behind in the cache.
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT
# What a run killed outright (SIGKILL at ctest's timeout) left; the guest
# tests of one build run one at a time (RESOURCE_LOCK), so none is in use.
find "$cache" -mindepth 1 -maxdepth 1 \( -name 'unpack.*' -o -name 'initramfs.*' -o -name '*.partial' \) \
    -exec rm -rf {} +

kernel=$cache/$package
if [ "$(cat "$kernel/wanted" 2>/dev/null)" != "$wanted_modules" ]; then
    rm -rf "$kernel" "$kernel.partial"
    unpacked=$(mktemp -d "$cache/unpack.XXXXXX")
    scratch+=("$unpacked" "$kernel.partial")
    dpkg -x "$deb" "$unpacked"
    # Debian 13's kernel package keeps its modules under usr/lib (merged /usr),
    # Debian 12's under lib.
    modules_root=""
    for candidate in "$unpacked/usr/lib/modules" "$unpacked/lib/modules"; do
        if [ -d "$candidate" ] && [ ! -L "$candidate" ]; then
            modules_root=$candidate
            break
        fi
    done
    [ -n "$modules_root" ] || fail "$package holds no lib/modules or usr/lib/modules"
    kernel_version=$(ls "$modules_root")
    [ "$(echo "$kernel_version" | wc -l)" -eq 1 ] || fail "$package holds modules of several kernels: $kernel_version"
    module_dir=$modules_root/$kernel_version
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
    scratch+=("$work" "$initramfs.partial")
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

# --- The accelerator ---------------------------------------------------------

# A writable /dev/kvm does not mean that a guest runs under it: on some hosts
# (nested virtualisation, mostly) qemu starts with KVM and the guest never
# executes, which looked like a hung test. So KVM is used only once this very
# kernel, with these very options, has reached init under it within a few
# seconds; anything else falls back to TCG, which is slow but runs anywhere.
#
# QORVANE_KERNEL_E2E_ACCEL=tcg skips the probe and uses TCG, =kvm uses KVM
# without probing, and unset (or =auto) probes.
probe_timeout=15
qemu_command=(qemu-system-x86_64 -cpu "$cpu" -smp 2 -m 1536
              -nodefaults -no-user-config -display none -monitor none -serial stdio -no-reboot
              -kernel "$vmlinuz" -initrd "$initramfs")

# Sets probe_failure to why KVM cannot be used, or leaves it empty.
probe_failure=""
probe_kvm() {
    local log=$cache/probe.log status started elapsed_ms
    started=$(date +%s%N)
    set +e
    timeout -k 5 "$probe_timeout" "${qemu_command[@]}" -accel kvm \
        -append "console=ttyS0 panic=-1 quiet QORVANE_PROBE=1" \
        < /dev/null > "$log" 2>&1
    status=$?
    set -e
    elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
    if tr -d '\r' < "$log" | grep -q '^KERNEL-E2E-PROBE: init ran$'; then
        echo "kernel_e2e: a probe guest reached init under KVM in $((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000))) s"
        return
    fi
    case "$status" in
        124|137) probe_failure="a probe guest under KVM did not reach init within $probe_timeout s" ;;
        *) probe_failure="a probe guest under KVM ended (qemu status $status) without reaching init: $(tr -d '\r' < "$log" | grep -v '^$' | tail -n 1)" ;;
    esac
}

requested_accel=${QORVANE_KERNEL_E2E_ACCEL:-auto}
case "$requested_accel" in
    tcg)
        accel=tcg
        accel_reason="QORVANE_KERNEL_E2E_ACCEL=tcg" ;;
    kvm)
        accel=kvm
        accel_reason="QORVANE_KERNEL_E2E_ACCEL=kvm, not probed" ;;
    auto)
        if [ ! -e /dev/kvm ]; then
            accel=tcg
            accel_reason="this machine has no /dev/kvm"
        elif [ ! -r /dev/kvm ] || [ ! -w /dev/kvm ]; then
            accel=tcg
            accel_reason="/dev/kvm is not readable and writable for $(id -un)"
        else
            probe_kvm
            if [ -z "$probe_failure" ]; then
                accel=kvm
                accel_reason="a probe guest runs under it"
            else
                accel=tcg
                accel_reason=$probe_failure
            fi
        fi ;;
    *) fail "QORVANE_KERNEL_E2E_ACCEL must be auto, kvm or tcg, not $requested_accel" ;;
esac
echo "kernel_e2e: using $accel: $accel_reason"

# The whole session runs in well under a minute with KVM; TCG on a busy
# two-core machine can take several times that. ctest's TIMEOUT in
# CMakeLists.txt must stay above the download, the probe and both of these.
run_timeout_for() {
    if [ -n "$run_timeout" ]; then echo "$run_timeout"
    elif [ "$1" = kvm ]; then echo 240
    else echo 600
    fi
}

# --- The boot ----------------------------------------------------------------

# The guest's console, line by line as it comes, so that a run still going
# can be followed in it.
console_log=$cache/console.log
qemu_status=0
boot() {
    local accel=$1 limit started elapsed_ms
    limit=$(run_timeout_for "$accel")
    echo "kernel_e2e: booting Debian kernel $kernel_version ($package) with $accel, at most $limit s; modules: $modules"
    started=$(date +%s%N)
    set +e
    timeout -k 10 "$limit" "${qemu_command[@]}" -accel "$accel" \
        -append "console=ttyS0 panic=-1 quiet QORVANE_SESSION=$session QORVANE_GUEST=$guest QORVANE_FRONTEND=$frontend$session_env" \
        -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
        < /dev/null 2>&1 | stdbuf -oL tr -d '\r' | tee "$console_log"
    qemu_status=${PIPESTATUS[0]}
    set -e
    elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
    echo "kernel_e2e: guest ran for $((elapsed_ms / 1000)).$(printf '%03d' $((elapsed_ms % 1000))) s with $accel (qemu status $qemu_status)"
}
timed_out() { [ "$qemu_status" -eq 124 ] || [ "$qemu_status" -eq 137 ]; }

boot "$accel"
# A KVM that passed the probe and still stalls is the machine's fault, not
# the program's: the session gets a second chance under TCG.
if timed_out && [ "$accel" = kvm ] && [ "$requested_accel" = auto ]; then
    echo "kernel_e2e: the guest did not finish under KVM; running it again with tcg"
    accel=tcg
    boot tcg
fi

timed_out && fail "the guest did not finish within $(run_timeout_for "$accel") s with $accel"
verdict=$(grep -E '^KERNEL-E2E: [0-9]+ passed, [0-9]+ failed$' "$console_log" | tail -n 1 || true)
[ -n "$verdict" ] || fail "the guest printed no verdict (console log: $console_log)"
echo "kernel_e2e: $verdict"
[[ "$verdict" =~ ^KERNEL-E2E:\ [1-9][0-9]*\ passed,\ 0\ failed$ ]] || fail "the guest reported failures"

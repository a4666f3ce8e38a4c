#!/usr/bin/env bash
# End-to-end test of the Windows build: qorvanectl.exe and the backend's
# watch program, cross-compiled with mingw-w64, run under Wine inside the
# real-kernel guest of tests/kernel against the uhid joystick.
#
#   run-windows-e2e.sh --cache DIR --kernel-cache DIR --watch hidwatch.exe
#                      --ctl qorvanectl.exe --linux-ctl qorvanectl --frontend PROGRAM
#
# The Wine prefix (about 700 MB) is made once on this machine, in DIR, and
# laid read-only under a tmpfs in the guest: making it there would take
# minutes under TCG and more memory than the guest has. Every Wine and qemu
# step has a time limit, so the test cannot hang.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache="" kernel_cache="" watch="" ctl="" linux_ctl="" frontend=""

fail() {
    echo "windows_e2e: FAIL: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --cache) cache=$2; shift 2 ;;
        --kernel-cache) kernel_cache=$2; shift 2 ;;
        --watch) watch=$2; shift 2 ;;
        --ctl) ctl=$2; shift 2 ;;
        --linux-ctl) linux_ctl=$2; shift 2 ;;
        --frontend) frontend=$2; shift 2 ;;
        *) fail "unknown argument $1" ;;
    esac
done
for value in "$cache" "$kernel_cache" "$watch" "$ctl" "$linux_ctl" "$frontend"; do
    [ -n "$value" ] || fail "usage: $0 --cache DIR --kernel-cache DIR --watch EXE --ctl EXE --linux-ctl PROGRAM --frontend PROGRAM"
done
for program in "$watch" "$ctl" "$linux_ctl" "$frontend"; do
    [ -f "$program" ] || fail "$program is not built"
done
for tool in wine wineboot wineserver; do
    command -v "$tool" >/dev/null \
        || fail "$tool is missing; packaging/install-deps.sh test installs wine, wine64 and udev"
done
[ -x /usr/lib/systemd/systemd-udevd ] || [ -x /lib/systemd/systemd-udevd ] \
    || fail "systemd-udevd is missing; packaging/install-deps.sh test installs udev"
mkdir -p "$cache"
cache=$(realpath "$cache")

# --- The Wine prefix -------------------------------------------------------------

# Wine's HID bus reads hidraw nodes only with its SDL path off; DisableInput
# keeps it away from input devices, whose removal crashes Wine 8.0's udev
# thread; the null graphics driver needs no X server (and without any
# driver RegisterDeviceNotification fails with error 87).
registry_settings=(
    'HKLM\System\CurrentControlSet\Services\winebus|Enable SDL|REG_DWORD|0'
    'HKLM\System\CurrentControlSet\Services\winebus|DisableInput|REG_DWORD|1'
    'HKCU\Software\Wine\Drivers|Graphics|REG_SZ|null'
)
prefix=$cache/wineprefix
prefix_key="$(wine --version 2>/dev/null) $(printf '%s;' "${registry_settings[@]}")"

# Wine on the host writes nothing outside the cache: no menu entries, no
# files in the user's home.
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$cache/home
export XDG_DATA_HOME=$cache/home/.local/share
export XDG_CONFIG_HOME=$cache/home/.config
unset DISPLAY WAYLAND_DISPLAY
# Debian 13's wineserver aborts ("free(): invalid pointer") when TMPDIR is
# set, as it may be in the caller's environment.
unset TMPDIR
mkdir -p "$HOME"

stop_wine() { timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true; }

if [ "$(cat "$cache/wineprefix.key" 2>/dev/null)" != "$prefix_key" ]; then
    echo "windows_e2e: making the Wine prefix (once; it stays in $cache)"
    stop_wine
    rm -rf "$prefix" "$cache/wineprefix.key"
    started=$(date +%s)
    timeout -k 10 300 wineboot -i >"$cache/wineboot.log" 2>&1 \
        || { stop_wine; fail "wineboot -i failed or took over 300 s: $(tail -n 5 "$cache/wineboot.log")"; }
    for setting in "${registry_settings[@]}"; do
        IFS='|' read -r key name type data <<<"$setting"
        timeout -k 10 120 wine reg add "$key" /v "$name" /t "$type" /d "$data" /f >>"$cache/wineboot.log" 2>&1 \
            || { stop_wine; fail "wine reg add $key /v $name failed: $(tail -n 3 "$cache/wineboot.log")"; }
    done
    # The registry reaches its files when the server ends.
    timeout -k 10 120 wineserver -w || { stop_wine; fail "the Wine server did not end within 120 s"; }
    echo "$prefix_key" >"$cache/wineprefix.key"
    echo "windows_e2e: Wine prefix ready in $(( $(date +%s) - started )) s"
fi
stop_wine

# --- The guest -----------------------------------------------------------------

# A Wine cold start under TCG takes about 20 s and the whole session two to
# four minutes; the limit allows for a slow, busy machine.
#
# SMAP off: Wine returns from its system calls to user code with iretq, and
# Debian 12's qemu (7.2) under TCG checks that instruction's stack reads as
# if the kernel made them, so with SMAP every Wine process dies in a kernel
# oops ("supervisor read access in user mode").
exec "$here/../kernel/run-kernel-e2e.sh" \
    --cache "$kernel_cache" \
    --cpu max,smap=off \
    --guest "$watch" \
    --frontend "$frontend" \
    --session "$here/windows-session.sh" \
    --timeout 900 \
    --env "QORVANE_WINEPREFIX=$prefix" \
    --env "QORVANE_CTL=$(realpath "$ctl")" \
    --env "QORVANE_LINUX_CTL=$(realpath "$linux_ctl")"

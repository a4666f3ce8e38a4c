#!/usr/bin/env bash
# End-to-end tests of the Windows build, run under Wine inside the
# real-kernel guest of tests/kernel against the uhid joystick. Either
# qorvanectl.exe and the backend's watch program, cross-compiled with
# mingw-w64 (windows-session.sh):
#
#   run-windows-e2e.sh --cache DIR --kernel-cache DIR --frontend PROGRAM
#                      --watch hidwatch.exe --ctl qorvanectl.exe --linux-ctl qorvanectl
#
# or the installer of `make windows` and the window it installs, driven on
# an X display beside the Linux window (window-session.sh):
#
#   run-windows-e2e.sh --cache DIR --kernel-cache DIR --frontend PROGRAM
#                      --installer qorvane-VERSION-win64.exe --linux-window qorvane
#                      --x11-window x11-window --hold-desktop hold-desktop.exe
#
# The Wine prefix (about 700 MB) is made once on this machine, in DIR, and
# laid read-only under a tmpfs in the guest: making it there would take
# minutes under TCG and more memory than the guest has. Every Wine and qemu
# step has a time limit, so the test cannot hang. The window session's
# screenshots land in DIR as PNG files.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache="" kernel_cache="" watch="" ctl="" linux_ctl="" frontend="" installer="" linux_window="" x11_window="" hold_desktop=""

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
        --installer) installer=$2; shift 2 ;;
        --linux-window) linux_window=$2; shift 2 ;;
        --x11-window) x11_window=$2; shift 2 ;;
        --hold-desktop) hold_desktop=$2; shift 2 ;;
        *) fail "unknown argument $1" ;;
    esac
done
if [ -n "$installer" ]; then
    mode=window
    needed=("$installer" "$linux_window" "$x11_window" "$hold_desktop")
else
    mode=ctl
    needed=("$watch" "$ctl" "$linux_ctl")
fi
for value in "$cache" "$kernel_cache" "$frontend" "${needed[@]}"; do
    [ -n "$value" ] || fail "usage: $0 --cache DIR --kernel-cache DIR --frontend PROGRAM (--watch EXE --ctl EXE --linux-ctl PROGRAM | --installer EXE --linux-window PROGRAM --x11-window PROGRAM --hold-desktop EXE)"
done
for program in "$frontend" "${needed[@]}"; do
    [ -f "$program" ] || fail "$program is not built (the installer by make windows)"
done
if [ "$mode" = window ]; then
    for tool in Xvfb xdotool xwininfo import; do
        command -v "$tool" >/dev/null \
            || fail "$tool is missing; packaging/install-deps.sh test installs xvfb, xdotool, x11-utils and imagemagick"
    done
    [ -d /usr/share/wine/fonts ] && ls /usr/share/wine/fonts/*.tt? >/dev/null 2>&1 \
        || fail "Wine's fonts are missing (without them the editors' text is invisible); packaging/install-deps.sh test installs fonts-wine"
    fc-list 'Liberation Sans' | grep -q . \
        || fail "Liberation Sans is missing; packaging/install-deps.sh test installs fonts-liberation2"
    fc-list 'Open Sans Extrabold' | grep -q . \
        || fail "Open Sans Extrabold is missing; packaging/install-deps.sh test installs fonts-open-sans"
fi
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
# thread. The command-line programs get the null graphics driver, which needs
# no X server (and without any driver RegisterDeviceNotification fails with
# error 87); the window gets the X11 one. The window's editors use Arial
# Black and its labels fonts with Arial's metrics, which Windows has and
# Wine has not: Liberation Sans, made for Arial's metrics, stands in for
# Arial. No free font has Arial Black's metrics; Open Sans Extrabold is as
# heavy and nearly as tall, tall enough that each editor covers the caption
# labels of the row below it, as the layout expects. Wine applies those
# replacements to GDI only, and Qt 6.8 draws text with DirectWrite unless
# told otherwise; Wine keeps QT_ variables of the caller's environment from
# Windows programs, so the prefix's own environment tells it. Qt 6.4, which
# draws with GDI anyway, ignores the option.
registry_settings=(
    'HKLM\System\CurrentControlSet\Services\winebus|Enable SDL|REG_DWORD|0'
    'HKLM\System\CurrentControlSet\Services\winebus|DisableInput|REG_DWORD|1'
)
if [ "$mode" = window ]; then
    registry_settings+=(
        'HKCU\Software\Wine\Drivers|Graphics|REG_SZ|x11'
        'HKCU\Software\Wine\Fonts\Replacements|Arial|REG_SZ|Liberation Sans'
        'HKCU\Software\Wine\Fonts\Replacements|Arial Black|REG_SZ|Open Sans Extrabold'
        'HKCU\Environment|QT_QPA_PLATFORM|REG_SZ|windows:fontengine=gdi'
    )
else
    registry_settings+=('HKCU\Software\Wine\Drivers|Graphics|REG_SZ|null')
fi
prefix=$cache/wineprefix
# Wine enters the system's fonts into the prefix's registry when it first
# starts: a prefix made before fonts came or went is made again, so that
# no Wine program in the guest enters them (the window test compares the
# registry before the installer with after the uninstaller).
installed_fonts=$(fc-list --format '%{file}\n' | sort | md5sum | cut -d' ' -f1)
prefix_key="$(wine --version 2>/dev/null) $(printf '%s;' "${registry_settings[@]}") fonts $installed_fonts"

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
# four minutes; the limit allows for a slow, busy machine, where each of the
# session's three waits for Wine to find the joystick may take its 600 s.
#
# SMAP off: Wine returns from its system calls to user code with iretq, and
# Debian 12's qemu (7.2) under TCG checks that instruction's stack reads as
# if the kernel made them, so with SMAP every Wine process dies in a kernel
# oops ("supervisor read access in user mode").
if [ "$mode" = ctl ]; then
    exec "$here/../kernel/run-kernel-e2e.sh" \
        --cache "$kernel_cache" \
        --cpu max,smap=off \
        --guest "$watch" \
        --frontend "$frontend" \
        --session "$here/windows-session.sh" \
        --timeout 1800 \
        --env "QORVANE_WINEPREFIX=$prefix" \
        --env "QORVANE_CTL=$(realpath "$ctl")" \
        --env "QORVANE_LINUX_CTL=$(realpath "$linux_ctl")"
fi

# The window session prints its screenshots on the console, as base64
# between marker lines: the guest has no other way out.
#
# The guest's processor is a Nehalem, which has no AVX. Qt's AVX2 drawing
# code loads the ends of its buffers with masked loads whose masked-off
# lanes may lie in an unmapped page: real processors never touch those
# lanes, Debian 12's qemu (7.2) under TCG does, and the Windows window died
# in its first repaint after a click. Qt's QT_NO_CPU_FEATURE cannot turn
# AVX2 off in Qt 6.4, and "max" with AVX2 off leaves VAES on, whose code in
# Qt assumes AVX2.
rm -f "$cache"/*.png
status=0
"$here/../kernel/run-kernel-e2e.sh" \
    --cache "$kernel_cache" \
    --cpu Nehalem \
    --guest "$linux_window" \
    --frontend "$frontend" \
    --session "$here/window-session.sh" \
    --timeout 2400 \
    --env "QORVANE_WINEPREFIX=$prefix" \
    --env "QORVANE_INSTALLER=$(realpath "$installer")" \
    --env "QORVANE_X11_WINDOW=$(realpath "$x11_window")" \
    --env "QORVANE_HOLD_DESKTOP=$(realpath "$hold_desktop")" || status=$?
awk -v dir="$cache" '
    /^WINDOW-SCREENSHOT-BEGIN [a-z0-9-]+$/ { name = $2; file = dir "/" name ".b64"; printf "" > file; next }
    /^WINDOW-SCREENSHOT-END$/ { close(file); name = ""; next }
    name != "" { print >> file }
' "$kernel_cache/console.log"
for encoded in "$cache"/*.b64; do
    [ -f "$encoded" ] || continue
    base64 -d "$encoded" >"${encoded%.b64}.png" 2>/dev/null && echo "windows_e2e: screenshot ${encoded%.b64}.png"
    rm -f "$encoded"
done
exit "$status"

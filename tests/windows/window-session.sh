#!/bin/sh
# Runs inside the test guest, chrooted into the host's read-only root: the
# Windows installer under Wine, and the window it installs driven on an X
# display like a user would, after the Linux window went through the same
# scenario against the same emulated joystick. Both windows must send the
# same frames, with the joystick's pauses between them; the lights and the
# title must be the same; the uninstaller must leave the prefix as it was.
# Prints the verdict line the host waits for, and the screenshots as base64.
#
# From the kernel command line:
#   QORVANE_GUEST      the Linux window (qorvane)
#   QORVANE_FRONTEND   qorvane-uhid-joystick
#   QORVANE_WINEPREFIX a Wine prefix the host prepared (read-only here)
#   QORVANE_INSTALLER  qorvane-VERSION-win64.exe
#   QORVANE_X11_WINDOW finds and closes windows by their whole title
#   QORVANE_HOLD_DESKTOP hold-desktop.exe, which starts Wine's desktop and holds it

check_tag=WINDOW-E2E
. "$(dirname "$0")/../kernel/guest-verdict.sh"

export HOME=/run/home
export ASAN_OPTIONS=detect_leaks=0
export XDG_RUNTIME_DIR=/run/user
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

frontend_pid=""
window_pid=""
desktop_pid=""
xvfb_pid=""
cleanup() {
    [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null
    [ -n "$desktop_pid" ] && kill "$desktop_pid" 2>/dev/null
    [ -n "$frontend_pid" ] && kill -INT "$frontend_pid" 2>/dev/null
    [ -n "$WINEPREFIX" ] && timeout -k 5 30 wineserver -k 2>/dev/null
    [ -n "$frontend_pid" ] && wait "$frontend_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}

# Polls the shell command CONDITION once a second for at most SECONDS by
# the clock (on a busy guest a round of the loop takes well over a second).
wait_until() {
    deadline=$(($(date +%s) + $1)) condition=$2
    while [ "$(date +%s)" -lt "$deadline" ]; do
        eval "$condition" && return 0
        sleep 1
    done
    eval "$condition"
}

for variable in QORVANE_GUEST QORVANE_FRONTEND QORVANE_WINEPREFIX QORVANE_INSTALLER QORVANE_X11_WINDOW \
                QORVANE_HOLD_DESKTOP; do
    eval "value=\${$variable:-}"
    [ -n "$value" ] || setup_failed "$variable is not set"
done
[ -e /dev/uhid ] || setup_failed "/dev/uhid is missing"

# --- Writable layers, udev and the X display ----------------------------------------

. "$(dirname "$0")/guest-wine.sh"
guest_wine_setup

# Xvfb compiles its keymap into /var/lib/xkb, which is the host's, read-only.
mount -t tmpfs tmpfs /var/lib/xkb || setup_failed "cannot make /var/lib/xkb writable"
Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/run/xvfb.log 2>&1 &
xvfb_pid=$!
export DISPLAY=:7
wait_until 60 'xdotool getdisplaygeometry >/dev/null 2>&1' \
    || setup_failed "Xvfb did not start: $(tail -n 3 /run/xvfb.log)"

# --- The window, as a user sees and drives it -----------------------------------------

title='Qorvane  V.1.00'
state=""
state_value() { sed -n "s/^$1 //p" "$state" 2>/dev/null; }
codes() { state_value codes; }

# Further arguments of the emulator for the next plug.
plug_args=""
plug() {
    state=/run/$1.state
    # shellcheck disable=SC2086 # the arguments are words
    "$QORVANE_FRONTEND" --state "$state" --frame-log "/run/$1.frames" $plug_args >"/run/$1.frontend.log" 2>&1 &
    frontend_pid=$!
}
unplug() {
    kill -INT "$frontend_pid" 2>/dev/null
    wait "$frontend_pid" 2>/dev/null
    frontend_pid=""
}

# Where things are in the window's client area, which is the X window of
# either program here (Wine draws no frame without a window manager): the
# layout's fixed places.
window=""
click_at() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 1
}
click_write() { click_at 738 49; }
click_default() { click_at 738 109; }
click_bootloader() { click_at 737 146; }
# The editor in column COLUMN (0 X, 1 Y, 2 Twist, 3 Throttle, 5 Rudder, 6
# and 7 the brakes; 4 is a gap) and row ROW (0 and 1 the low and high dead
# zones, 2 the resolution).
click_editor() { click_at $((111 + 73 * $1)) $((86 + 30 * $2)); }

# The colour of a light: green, grey or red (or what it is instead).
light() {
    case $1 in
        connection) x=513 ;;
        calibration) x=561 ;;
    esac
    pixel=$(import -window "$window" -crop "1x1+$x+29" -depth 8 txt:- 2>/dev/null \
                | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p')
    r=$(printf '%d' "0x$(echo "$pixel" | cut -c1-2)" 2>/dev/null)
    g=$(printf '%d' "0x$(echo "$pixel" | cut -c3-4)" 2>/dev/null)
    b=$(printf '%d' "0x$(echo "$pixel" | cut -c5-6)" 2>/dev/null)
    if [ -z "$pixel" ]; then echo none
    elif [ "$g" -gt $((r + 60)) ] && [ "$g" -gt $((b + 60)) ]; then echo green
    elif [ "$r" -gt $((g + 60)) ] && [ "$r" -gt $((b + 60)) ]; then echo red
    elif [ $((r - g)) -lt 16 ] && [ $((g - r)) -lt 16 ] && [ $((g - b)) -lt 16 ] && [ $((b - g)) -lt 16 ]; then echo grey
    else echo "#$pixel"
    fi
}
expect_light() {
    which=$1 colour=$2 seconds=$3 what=$4
    if wait_until "$seconds" '[ "$(light "$which")" = "$colour" ]'; then
        pass "$what: the $which light is $colour"
    else
        check_failed "$what: the $which light is $(light "$which"), not $colour"
    fi
}
expect_codes() {
    wanted=$1 seconds=$2 what=$3
    if wait_until "$seconds" '[ "$(codes)" = "$wanted" ]'; then
        pass "$what: the joystick received $wanted"
    else
        check_failed "$what: the joystick received '$(codes)', wanted '$wanted'"
    fi
}
window_size() { xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
screenshot() {
    import -window "$window" "/run/$1.png" 2>/dev/null || { check_failed "no screenshot $1"; return; }
    echo "WINDOW-SCREENSHOT-BEGIN $1"
    base64 "/run/$1.png"
    echo "WINDOW-SCREENSHOT-END"
}

# Plugs the joystick into the running window as LABEL and waits up to
# SECONDS for the read on connection; prints how long the first frame took
# from the plug, looked for every 0.1 s (the Linux window's comes within a
# second, the Windows window's within a few under TCG).
plug_into_window() {
    label=$1 seconds=$2 what=$3
    plug "$label"
    plugged=$(date +%s%N)
    tenths=$((seconds * 10))
    while [ -z "$(codes)" ] && [ "$tenths" -gt 0 ]; do
        sleep 0.1
        tenths=$((tenths - 1))
    done
    [ -n "$(codes)" ] \
        && echo "$check_tag: figure: $what: the first frame $((($(date +%s%N) - plugged) / 1000000)) ms after the plug"
    expect_codes "0010 0012" "$seconds" "$what"
}

# The Windows programs running now, with how long each has run and how much
# of that it spent on a CPU: a start that is only slow has used its time,
# one that waits for something has not.
wine_processes() {
    ps -eo pid,stat,etimes,times,args \
        | awk 'NR == 1 { header = $0; next } /[.]exe|wine[s]erver/ { if (header) print header; header = ""; print }' \
        | cut -c1-160
}
# Where each thread of the Windows programs waits in the kernel, and whether
# the X server still answers: what a start that never ends is stuck on.
wine_threads() {
    for pid in $(wine_processes | awk 'NR > 1 { print $1 }'); do
        for task in /proc/"$pid"/task/*; do
            echo "$pid/${task##*/} $(cat "$task/comm" 2>/dev/null) $(cut -d' ' -f3 "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)"
        done
    done
    if timeout -k 2 20 xdotool getdisplaygeometry >/dev/null 2>&1; then
        echo "the X server answers"
    else
        echo "the X server did not answer within 20 s"
    fi
}

# One run of the scenario. NAME labels its files; the window's program is
# started by the command in the remaining arguments, before the joystick is
# plugged; WAIT is how long it may take to show its window.
scenario() {
    name=$1 wait=$2
    shift 2
    state=""
    "$@" >"/run/$name.log" 2>&1 &
    window_pid=$!
    started=$(date +%s)
    # Should the held desktop be gone, Wine starts an explorer.exe for the
    # program and gives it 10 s; when it takes longer, the program goes on
    # without a desktop, never shows a window, and says so in its log: no
    # use waiting on.
    without_desktop() { grep -q "The explorer process failed to start" "/run/$name.log" 2>/dev/null; }
    wait_until "$wait" 'window=$(timeout -k 2 20 "$QORVANE_X11_WINDOW" find "$title") || without_desktop'
    if [ -z "$window" ]; then
        if without_desktop; then
            check_failed "$name: Wine started it without a desktop: its explorer.exe was not ready within Wine's 10 s: $(tail -n 20 "/run/$name.log")"
        else
            check_failed "$name: no window titled '$title' within $wait s: $(tail -n 20 "/run/$name.log")"
        fi
        echo "$check_tag: note: $name: the processes (elapsed and CPU seconds):"
        wine_processes | sed "s/^/$check_tag: note:   /"
        echo "$check_tag: note: $name: their threads (state, kernel wait):"
        wine_threads | sed "s/^/$check_tag: note:   /"
        kill "$window_pid" 2>/dev/null
        window_pid=""
        return
    fi
    echo "$check_tag: figure: $name: the window came up $(($(date +%s) - started)) s after its start"
    wine_processes | sed "s/^/$check_tag: note: $name: /"
    pass "$name: the window's title is exactly '$title'"
    size=$(window_size)
    if [ "$size" = 785x171 ]; then pass "$name: its client area is 785x171"; else check_failed "$name: its client area is $size"; fi

    # Plugged once the window is up, as a user who starts it first does; a
    # first notification that found the joystick not ready yet must not
    # leave the window waiting for another.
    expect_light connection grey 30 "$name, started without the joystick"
    plug_into_window "$name-1" 60 "$name, plugged after the start"
    expect_light connection green 30 "$name, connected"
    expect_light calibration green 10 "$name, calibrated"
    defaults=$(state_value table)

    # Typed into X's low dead zone, a step down on Rudder's resolution; Write.
    click_editor 0 0
    xdotool key ctrl+a type 7.5
    xdotool key Return
    click_editor 5 2
    xdotool key Down
    sleep 1
    click_write
    expect_codes "0010 0012 0011" 60 "$name, Write"
    case " $(state_value table) " in
        " 4b "*) pass "$name: Write stored X's low dead zone as 7.5" ;;
        *) check_failed "$name: after Write the joystick holds $(state_value table)" ;;
    esac
    screenshot "$name-written"
    written=$(state_value table)

    click_default
    expect_codes "0010 0012 0011 0013" 60 "$name, Default"
    if [ "$(state_value table)" = "$defaults" ]; then
        pass "$name: Default restored the joystick's own values"
    else
        check_failed "$name: after Default the joystick holds $(state_value table)"
    fi

    # Ctrl+Z takes the Default back in one turn: the read that tells what
    # the joystick holds, the block Write had left, and the read that shows it.
    xdotool key ctrl+z
    expect_codes "0010 0012 0011 0013 0010 0012 0011 0010 0012" 60 "$name, Undo"
    if [ "$(state_value table)" = "$written" ]; then
        pass "$name: Undo put back what Write had left"
    else
        check_failed "$name: after Undo the joystick holds $(state_value table)"
    fi

    # Unplugged and plugged back in while the window is open, now as a
    # stick whose configuration node reports its axes too.
    unplug
    expect_light connection grey 60 "$name, unplugged"
    plug_args="--axes --sweep 20000"
    plug_into_window "$name-2" 60 "$name, plugged in again"
    plug_args=""
    expect_light connection green 30 "$name, connected again"

    # F9 opens the drawer below the grid, whose Live page follows the
    # stick's sweep while nothing is sent; F9 closes it again.
    click_editor 0 0
    xdotool key F9
    if wait_until 30 '[ "$(window_size)" = 785x461 ]'; then
        pass "$name: F9 opened the drawer (785x461)"
    else
        check_failed "$name: after F9 the window is $(window_size)"
    fi
    # Two pictures a second apart, well inside the sweep's 20 s, once the
    # window has drawn the drawer (Wine takes a moment to paint the new part).
    kill -USR1 "$frontend_pid"
    sleep 2
    import -window "$window" "/run/$name-live-earlier.png" 2>/dev/null
    sleep 1
    screenshot "$name-live"
    for shot in live-earlier live; do
        convert "/run/$name-$shot.png" -crop 760x280+12+175 +repage "/run/$name-$shot-page.png" 2>/dev/null
    done
    moved=$(compare -metric AE "/run/$name-live-earlier-page.png" "/run/$name-live-page.png" null: 2>&1)
    if [ "${moved%% *}" -gt 0 ] 2>/dev/null; then
        pass "$name: the Live page moved with the sweep ($moved pixels changed in a second)"
    else
        check_failed "$name: the Live page did not move during the sweep ($moved)"
    fi
    wait_until 60 'grep -q "swept" "/run/$name-2.frontend.log"'
    expect_codes "0010 0012" 10 "$name, the Live page read the sweep"
    xdotool key F9
    if wait_until 30 '[ "$(window_size)" = 785x171 ]'; then
        pass "$name: F9 closed the drawer (785x171)"
    else
        check_failed "$name: after the second F9 the window is $(window_size)"
    fi

    click_bootloader
    expect_codes "0010 0012 0010 001c 0058" 60 "$name, Bootloader"
    if wait_until 30 '[ "$(state_value mode)" = bootloader ]'; then
        pass "$name: the joystick went into its bootloader"
    else
        check_failed "$name: the joystick is in mode '$(state_value mode)'"
    fi
    expect_light connection grey 60 "$name, left for the bootloader"
    [ "$(state_value violations)" = 0 ] || check_failed "$name: protocol violations: $(grep '^violation ' "$state")"
    unplug

    # One close request, as from a close button. A window ends within a few
    # seconds on a quiet machine (the Linux one in about 2, the Windows one
    # in 6 to 8), and the busiest machine seen did the same work in the
    # guest up to eleven times slower. The bound is 180 s, over twice that;
    # the time it took is printed.
    closing=$(date +%s)
    "$QORVANE_X11_WINDOW" close "$title" || check_failed "$name: no window to close"
    if wait_until 180 '! kill -0 "$window_pid" 2>/dev/null'; then
        wait "$window_pid"
        status=$?
        took=$(($(date +%s) - closing))
        if [ "$status" -eq 0 ]; then
            pass "$name: closed, exit 0 (in $took s)"
        else
            check_failed "$name: closed with exit $status"
        fi
    elif "$QORVANE_X11_WINDOW" find "$title" >/dev/null; then
        check_failed "$name: the window is still open $(($(date +%s) - closing)) s after the close request"
        kill "$window_pid" 2>/dev/null
    else
        check_failed "$name: the window went, but its process still ran $(($(date +%s) - closing)) s after the close request"
        kill "$window_pid" 2>/dev/null
    fi
    window_pid=""
}

# The frames of one plug, without the times; and every pause the joystick
# needs, checked: a read's reply is fetched 10 ms or more after its request,
# and each bootloader command comes 10 ms or more after the frame before.
frames_only() { sed 's/ +[0-9.]*$//' "$1"; }
check_pauses() {
    awk -v name="$(basename "$1")" -v boot="$2" '
        { gap = substr($NF, 2) + 0 }
        $1 == "get" && previous == "set" && gap < 10 {
            printf "%s line %d: a reply fetched %.1f ms after its request\n", name, NR, gap }
        $1 == "set" && $2 ~ boot && gap < 10 {
            printf "%s line %d: a bootloader command %.1f ms after the frame before\n", name, NR, gap }
        { previous = $1 }
    ' "$1"
}

# --- The Linux window: how the scenario goes ------------------------------------------

scenario linux 60 env QT_QPA_PLATFORM=xcb "$QORVANE_GUEST"

# --- The installer ----------------------------------------------------------------

program_files="$WINEPREFIX/drive_c/Program Files/Qorvane"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qorvane'

# What the uninstaller must leave as it was: every file of the prefix
# (but the registry's files and the user's write history), and the software
# keys of the registry but two that Wine fills in from the machine it runs
# on: its own (its X11 driver keeps the screen's metrics there) and the list
# of network cards (the guest has none, the host that made the prefix
# has). The history in
# %LOCALAPPDATA%\Qorvane is the user's, not the installer's: it stays, as
# ~/.local/state/qorvane stays when the Debian package is removed; so do
# the window's settings in HKEY_CURRENT_USER\Software\Qorvane\Qorvane, as
# ~/.config/Qorvane does.
#
# The keys are read from the registry's files, which wineserver writes
# whole when it ends; it is not running when a snapshot is taken. (Wine's
# own "reg export" of HKLM\Software took up to 512 s under TCG on a busy
# machine, twice per run.) The time of each key's last change is left out:
# the installer's writing and the uninstaller's deleting leave the parent
# keys newer without changing what they hold.
user_history='./drive_c/users/*/AppData/Local/Qorvane'
software_keys() {
    user=0
    [ "${1##*/}" = user.reg ] && user=1
    tr -d '\r' <"$1" | awk -v user="$user" '
        /^\[/ {
            keep = $0 ~ /^\[Software\\\\/ && $0 !~ /^\[Software\\\\Wine(\\\\|\])/ \
                && $0 !~ /^\[Software\\\\(Wow6432Node\\\\)?Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards(\\\\|\])/ \
                && !(user && $0 ~ /^\[Software\\\\Qorvane\\\\Qorvane(\\\\|\])/)
            if (keep) { sub(/\] [0-9]+$/, "]"); print }
            next
        }
        keep && !/^#time=/'
}
snapshot() {
    (cd "$WINEPREFIX" && find . -path ./dosdevices -prune -o -path "$user_history" -prune -o ! -name '*.reg' -print | sort) \
        >"/run/$1.files"
    for hive in system user; do
        software_keys "$WINEPREFIX/$hive.reg" >"/run/$1-$hive.reg"
        [ -s "/run/$1-$hive.reg" ] || check_failed "$1: no software keys in $hive.reg"
    done
}
snapshot before

timeout -k 5 60 wineserver -p || setup_failed "wineserver did not start"

# Wine's desktop, started before any Windows program and held until the
# session ends: an explorer.exe that a program starts for itself gets 10 s to
# make the desktop, too little on a busy machine, and the program then never
# shows a window (hold-desktop.cpp). Explorer is ready about 4 s after its
# start on a quiet machine; the helper waits 600 s for it, and the test a
# minute more for the helper's own start.
desktop_log=/run/hold-desktop.log
wine "$QORVANE_HOLD_DESKTOP" --timeout 600 >"$desktop_log" 2>&1 &
desktop_pid=$!
wait_until 660 'grep -q "^hold-desktop: " "$desktop_log" || ! kill -0 "$desktop_pid" 2>/dev/null'
if grep -q "^hold-desktop: the desktop is ready" "$desktop_log"; then
    echo "$check_tag: figure: $(grep "^hold-desktop: the desktop is ready" "$desktop_log")"
else
    setup_failed "Wine's desktop did not start: $(tail -n 5 "$desktop_log")"
fi

if timeout -k 5 600 wine "$QORVANE_INSTALLER" /S >/run/installer.log 2>&1; then
    pass "the installer ran silently (/S)"
else
    check_failed "the installer failed: $(tail -n 5 /run/installer.log)"
fi
for file in qorvane.exe qorvanectl.exe Uninstall.exe Qt6Widgets.dll libstdc++-6.dll platforms/qwindows.dll \
            licenses/Qt-LGPL-3.txt licenses/Qt-source-offer.txt licenses/Qorvane-GPL-3.txt; do
    [ -f "$program_files/$file" ] || check_failed "the installer put no $file into Program Files\\Qorvane"
done
if [ -f "$start_menu/Qorvane/Qorvane.lnk" ]; then
    pass "the Start menu has Qorvane"
else
    check_failed "no Start-menu entry: $(cd "$start_menu" && find . | head -n 10)"
fi
if timeout -k 5 120 wine reg query "$uninstall_key" /v UninstallString >/run/reg.out 2>&1; then
    pass "the uninstaller is registered: $(tr -d '\r' </run/reg.out | grep UninstallString | sed 's/^ *//')"
else
    check_failed "no uninstaller under $uninstall_key"
fi
if timeout -k 5 120 wine "$program_files/qorvanectl.exe" --help >/run/ctl-help.log 2>&1; then
    pass "the installed qorvanectl.exe runs"
else
    check_failed "the installed qorvanectl.exe does not run: $(tail -n 3 /run/ctl-help.log)"
fi

# --- The Windows window -------------------------------------------------------------

# Wine's errors (and only those) go to the window's log, which a window
# that never comes up shows. The window comes up about 22 s after its start
# on a quiet machine and 71 s with both cores busy; on the busiest machine
# seen, Wine took eleven times as long as on a quiet one for the same work.
# The bound is 600 s, over twice that.
scenario windows 600 env WINEDEBUG=-all,err+all wine "$program_files/qorvane.exe"

# The window kept its history where Windows programs keep their data: an
# entry for Write, one for Default and one for Undo.
for button in Write Default Undo; do
    entries=$(cd "$WINEPREFIX" && find . -path "$user_history/history/*/*.json" -print0 \
                  | xargs -0 -r grep -l "\"Qorvane window: $button\"" | wc -l)
    if [ "$entries" -eq 1 ]; then
        pass "windows: %LOCALAPPDATA%\\Qorvane\\history has the entry of $button"
    else
        check_failed "windows: %LOCALAPPDATA%\\Qorvane\\history has $entries entries of $button, not 1"
    fi
done

for plug in 1 2; do
    linux=/run/linux-$plug.sent windows=/run/windows-$plug.sent
    frames_only "/run/linux-$plug.frames" >"$linux" 2>/dev/null
    frames_only "/run/windows-$plug.frames" >"$windows" 2>/dev/null
    if [ -s "$linux" ] && cmp -s "$linux" "$windows"; then
        pass "plug $plug: the Windows window sent the Linux window's $(wc -l <"$linux") frames, byte for byte"
    else
        check_failed "plug $plug: the frames differ from the Linux window's: $(diff "$linux" "$windows" | cut -c1-80 | head -n 6)"
    fi
done
# The bootloader commands are the last two frames of the second plug.
boot="^($(tail -n 2 /run/linux-2.sent | awk '{ print $2 }' | paste -sd '|'))\$"
for log in /run/linux-1.frames /run/linux-2.frames /run/windows-1.frames /run/windows-2.frames; do
    short=$(check_pauses "$log" "$boot")
    if [ -z "$short" ]; then pass "$(basename "$log"): every pause the joystick needs"; else check_failed "$short"; fi
done

# --- The uninstaller ----------------------------------------------------------------

# The uninstaller copies itself to the temporary folder and runs from
# there: it is done when Program Files\Qorvane is gone.
timeout -k 5 300 wine "$program_files/Uninstall.exe" /S >/run/uninstaller.log 2>&1 \
    || check_failed "the uninstaller failed: $(tail -n 5 /run/uninstaller.log)"
if wait_until 180 '[ ! -e "$program_files" ]'; then
    pass "the uninstaller removed Program Files\\Qorvane"
else
    check_failed "Program Files\\Qorvane is still there: $(cd "$program_files" && find . | head -n 10)"
fi
# It ends after that, tidying its temporary folders last: the snapshot waits
# for the end of its copy, which runs from ~nsu<hex>.tmp.
wait_until 120 '! ps -eo args | grep -qi "[~]nsu[0-9a-f]*\.tmp"' \
    || check_failed "the uninstaller was still running 120 s after it removed Program Files\\Qorvane"
# The uninstaller ran from a copy of itself in the temporary folder, with its
# plugins unpacked into another, which no program can delete while it runs:
# Windows deletes them at the next restart, as the uninstaller asked.
pending=$(timeout -k 5 120 wine reg query 'HKLM\System\CurrentControlSet\Control\Session Manager' \
              /v PendingFileRenameOperations 2>/dev/null | tr -d '\r')
# Ended as a user's session ends, wineserver writes the registry's files.
timeout -k 5 120 wineserver -k && timeout -k 5 120 wineserver -w \
    || check_failed "wineserver did not end within 120 s"
snapshot after
uninstaller_temp='/Temp/~?ns[^/]*\.tmp'
grep -E "$uninstaller_temp" /run/after.files >/run/uninstaller-copy.files
while IFS= read -r file; do
    windows_path=$(echo "${file#./drive_c/}" | tr / '\\')
    case "$pending" in
        *"$windows_path"*) ;;
        *) check_failed "the uninstaller left $file behind, not to be deleted at the next restart" ;;
    esac
done </run/uninstaller-copy.files
grep -v -E "$uninstaller_temp" /run/after.files >/run/after.files.new && mv /run/after.files.new /run/after.files
for part in files system.reg user.reg; do
    sep=.
    [ "$part" = files ] || sep=-
    if cmp -s "/run/before$sep$part" "/run/after$sep$part"; then
        pass "the uninstaller left the prefix's $part as it found them"
    else
        check_failed "the prefix's $part differ after the uninstaller: $(diff "/run/before$sep$part" "/run/after$sep$part" | head -n 12)"
    fi
done

cleanup
verdict

#!/bin/sh
# Runs inside the test guest, chrooted into the host's read-only root: the
# Windows programs under Wine against the uhid joystick, over the guest
# kernel's hidraw nodes. Prints the verdict line the host waits for.
#
# From the kernel command line:
#   QORVANE_GUEST      hidwatch.exe, the backend's watch program
#   QORVANE_FRONTEND   qorvane-uhid-joystick
#   QORVANE_WINEPREFIX a Wine prefix the host prepared (read-only here)
#   QORVANE_CTL        qorvanectl.exe
#   QORVANE_LINUX_CTL  the Linux qorvanectl, whose output the Windows one must match

check_tag=WINDOWS-E2E
. "$(dirname "$0")/../kernel/guest-verdict.sh"

export HOME=/run/home
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME"

frontend_pid=""
watch_pid=""
cleanup() {
    [ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null
    [ -n "$frontend_pid" ] && kill -INT "$frontend_pid" 2>/dev/null
    [ -n "$WINEPREFIX" ] && timeout -k 5 30 wineserver -k 2>/dev/null
    [ -n "$frontend_pid" ] && wait "$frontend_pid" 2>/dev/null
}

# Waits until FILE has a line matching the extended REGEX, for at most
# SECONDS; false when it does not come.
wait_for_line() {
    file=$1 regex=$2 seconds=$3
    while [ "$seconds" -gt 0 ]; do
        grep -Eq "$regex" "$file" 2>/dev/null && return 0
        sleep 1
        seconds=$((seconds - 1))
    done
    grep -Eq "$regex" "$file" 2>/dev/null
}

for variable in QORVANE_GUEST QORVANE_FRONTEND QORVANE_WINEPREFIX QORVANE_CTL QORVANE_LINUX_CTL; do
    eval "value=\${$variable:-}"
    [ -n "$value" ] || setup_failed "$variable is not set"
done
[ -e /dev/uhid ] || setup_failed "/dev/uhid is missing"

# --- Writable layers and udev -----------------------------------------------------

. "$(dirname "$0")/guest-wine.sh"
guest_wine_setup

# --- The joystick arrives under the watch program --------------------------------

# Wine tells a program of devices only if the Plug and Play service ran when
# the program registered. The first program after Wine's server starts can
# get there before the service, most often on a loaded machine, and the
# backend then waits for it. Here the watch program meets that case every
# time: the service starts by hand in this prefix, once the program waits.
plugplay_key='HKLM\System\CurrentControlSet\Services\PlugPlay'
timeout -k 5 300 wine reg add "$plugplay_key" /v Start /t REG_DWORD /d 3 /f >/run/reg.log 2>&1 \
    || setup_failed "cannot make the PlugPlay service start by hand: $(tr -d '\r' </run/reg.log)"
timeout -k 5 60 wineserver -k
timeout -k 5 60 wineserver -p || setup_failed "wineserver did not start"

watch_log=/run/hidwatch.log
# Long enough for a Wine cold start under TCG, the plug, every qorvanectl run
# and the bootloader; the host's limit on the whole guest is longer still.
# Wine's errors go to its log too: a notification thread of Wine's that
# gave up says so only there.
WINEDEBUG=-all,err+all timeout -k 5 720 wine "$QORVANE_GUEST" --timeout 700 >"$watch_log" 2>&1 &
watch_pid=$!
if wait_for_line "$watch_log" '^hidwatch: watching through ' 300; then
    watching=$(grep '^hidwatch: watching through ' "$watch_log")
    case "$watching" in
        *"waiting for the PlugPlay service"*) pass "$watching" ;;
        *) check_failed "the watch program did not wait for the PlugPlay service: $watching" ;;
    esac
else
    cat "$watch_log"
    setup_failed "the watch program did not start under Wine within 300 s"
fi
timeout -k 5 300 wine net start PlugPlay >/run/net.log 2>&1 \
    || setup_failed "the PlugPlay service did not start: $(tr -d '\r' </run/net.log)"

state=/run/joystick.state
"$QORVANE_FRONTEND" --state "$state" >/run/frontend.log 2>&1 &
frontend_pid=$!

state_value() { sed -n "s/^$1 //p" "$state"; }
table_byte() { state_value table | cut -d ' ' -f "$(($1 + 1))"; }

if wait_for_line "$watch_log" '^(BLOCK|hidwatch: FAIL)' 180 && grep -q '^BLOCK' "$watch_log"; then
    arrived=$(grep '^ARRIVED' "$watch_log")
    case "$arrived" in
        "ARRIVED 11c0:5606 report-length 129 name Qorvane Test Joystick") pass "hidwatch saw it arrive: $arrived" ;;
        *) check_failed "hidwatch's arrival line: '$arrived'" ;;
    esac
    watched_table=$(sed -n 's/^BLOCK calibrated [01] table //p' "$watch_log")
    if [ "$watched_table" = "$(state_value table)" ]; then
        pass "hidwatch read the joystick's table through HidD_SetFeature/HidD_GetFeature"
    else
        check_failed "hidwatch read table '$watched_table', the joystick holds '$(state_value table)'"
    fi
else
    cat "$watch_log"
    check_failed "hidwatch did not see the joystick arrive and read it"
fi

# --- qorvanectl.exe against qorvanectl ---------------------------------------------

# Runs the Windows program; its status in $status, its output (without the
# carriage returns of Windows text mode) in $out_file.
out_file=/run/ctl.out
err_file=/run/ctl.err
run_win() {
    timeout -k 5 180 wine "$QORVANE_CTL" "$@" >"$out_file.raw" 2>"$err_file.raw"
    status=$?
    tr -d '\r' <"$out_file.raw" >"$out_file"
    tr -d '\r' <"$err_file.raw" >"$err_file"
}
run_linux() {
    timeout -k 5 120 "$QORVANE_LINUX_CTL" "$@" >/run/linux.out 2>/run/linux.err
    linux_status=$?
}
expect_status() {
    want=$1 what=$2
    if [ "$status" -eq "$want" ]; then
        pass "$what: exit $status"
        return 0
    fi
    check_failed "$what: exit $status, wanted $want; it said: $(cat "$out_file" "$err_file" | tail -n 5)"
    return 1
}
same_as_linux() {
    what=$1
    shift
    run_linux "$@"
    if [ "$linux_status" -eq 0 ] && cmp -s "$out_file" /run/linux.out; then
        pass "$what matches the Linux build"
    else
        check_failed "$what differs from the Linux build (exit $linux_status): $(diff "$out_file" /run/linux.out | head -n 10)"
    fi
}

# In other languages, through gettext's libintl and the catalogues
# installed beside the program: each word as the Linux build says it in
# the same language, a word of the catalogue in it to show that neither
# fell back to English. English listed before German ends the list there,
# as the window takes it; glibc's gettext would go on to German, so the
# Linux build is asked for English alone. A language with no catalogue is
# English byte for byte.
# Both run under the locale an English desktop has, since gettext heeds
# LANGUAGE only under one other than C (Debian 13's counts C.UTF-8 as C).
if mkdir -p /run/locales && localedef -i en_US -f UTF-8 /run/locales/en_US.UTF-8 >/run/localedef.log 2>&1; then
    export LOCPATH=/run/locales
else
    check_failed "localedef cannot make en_US.UTF-8 (packaging/install-deps.sh test installs locales): $(cat /run/localedef.log)"
fi
speaks() {
    language=$1 linux_language=$2 word=$3
    shift 3
    what="LANGUAGE=$language qorvanectl $*"
    timeout -k 5 180 env LC_ALL=en_US.UTF-8 LANGUAGE="$language" wine "$QORVANE_CTL" "$@" >"$out_file.raw" 2>"$err_file.raw"
    status=$?
    tr -d '\r' <"$out_file.raw" >"$out_file"
    tr -d '\r' <"$err_file.raw" >"$err_file"
    timeout -k 5 120 env LC_ALL=en_US.UTF-8 LANGUAGE="$linux_language" "$QORVANE_LINUX_CTL" "$@" >/run/linux.out 2>/run/linux.err
    linux_status=$?
    if [ "$status" -ne "$linux_status" ] || ! cmp -s "$out_file" /run/linux.out || ! cmp -s "$err_file" /run/linux.err; then
        check_failed "$what: exit $status, the Linux build's $linux_status; $(diff "$out_file" /run/linux.out | head -n 5) $(diff "$err_file" /run/linux.err | head -n 5)"
    elif ! grep -qF -- "$word" "$out_file" "$err_file"; then
        check_failed "$what does not say '$word': $(head -n 3 "$err_file" "$out_file")"
    else
        pass "$what says '$word' as the Linux build does"
    fi
}
speaks de de "VALUES ist erforderlich" set
speaks de de "Die folgenden Argumente wurden nicht erwartet: b a" list a b
speaks de de "Befehle:" --help
speaks ja ja "VALUES が必要です" set
speaks ja ja "次の引数は想定外です：a" list a
speaks ja ja "コマンド：" --help
speaks en:de "" "VALUES is required" set
speaks xx "" "Commands:" --help

run_win list
if expect_status 0 "list"; then
    if grep -q '11c0:5606' "$out_file" && grep -q 'Qorvane Test Joystick' "$out_file"; then
        pass "list names the joystick"
    else
        check_failed "list does not name the joystick: $(cat "$out_file")"
    fi
fi

run_win show --json
expect_status 0 "show --json" && same_as_linux "show --json" show --json

codes_before=$(state_value codes)
run_win set x.dz-low=2.5 rudder.resolution=10
if expect_status 0 "set x.dz-low=2.5 rudder.resolution=10"; then
    # x is slot 0 of the dead-zone-low row, rudder slot 5 of the resolution row.
    if [ "$(table_byte 0)" = 19 ] && [ "$(table_byte 21)" = 0a ]; then
        pass "set reached the joystick (bytes 0x19 and 0x0a)"
    else
        check_failed "after set the joystick holds $(state_value table)"
    fi
    run_win show --json
    same_as_linux "show --json after set" show --json
fi
[ "$(state_value codes)" != "$codes_before" ] || check_failed "set sent no command"

codes_before=$(state_value codes)
table_before=$(state_value table)
run_win set x.dz-low=99
expect_status 2 "set x.dz-low=99 is refused"
if [ "$(state_value codes)" = "$codes_before" ] && [ "$(state_value table)" = "$table_before" ]; then
    pass "the refused value sent nothing"
else
    check_failed "the refused value reached the joystick: codes $(state_value codes)"
fi

run_win defaults
if expect_status 0 "defaults"; then
    case " $(state_value codes) " in
        *" 0013 "*) pass "defaults sent the restore command" ;;
        *) check_failed "defaults sent no restore command: $(state_value codes)" ;;
    esac
    cp "$out_file" /run/defaults.out
    run_win show
    # (the text names the device by its Windows path, so it is compared with
    # the Windows program's own show; the JSON below with the Linux build's)
    if cmp -s /run/defaults.out "$out_file"; then
        pass "defaults printed what the joystick holds afterwards"
    else
        check_failed "defaults printed something else than show: $(diff /run/defaults.out "$out_file" | head -n 10)"
    fi
    run_win show --json
    same_as_linux "show --json after defaults" show --json
fi

run_win bootloader --yes
if expect_status 0 "bootloader --yes"; then
    case "$(state_value mode) $(state_value codes)" in
        "bootloader "*"0010 001c 0058") pass "the joystick went into its bootloader" ;;
        *) check_failed "after bootloader: mode $(state_value mode), codes $(state_value codes)" ;;
    esac
fi
[ "$(state_value violations)" = 0 ] || check_failed "protocol violations: $(grep '^violation ' "$state")"

# --- ... and leaves --------------------------------------------------------------

# The bootloader took the joystick off the bus (it came back as another
# product); the watch program must have seen that and ended.
if wait_for_line "$watch_log" '^(LEFT|hidwatch: FAIL)' 120 && grep -q '^LEFT 11c0:5606$' "$watch_log"; then
    wait "$watch_pid"
    watch_status=$?
    watch_pid=""
    if [ "$watch_status" -eq 0 ]; then
        pass "hidwatch saw the joystick leave"
    else
        check_failed "hidwatch ended with status $watch_status"
    fi
else
    check_failed "hidwatch did not see the joystick leave"
fi
echo "WINDOWS-E2E: the watch program said:"
sed 's/^/    /' "$watch_log"

# --- Failures keep their cause ----------------------------------------------------

stop_frontend() {
    kill -INT "$frontend_pid" 2>/dev/null
    wait "$frontend_pid" 2>/dev/null
    frontend_pid=""
}
# Until qorvanectl.exe finds a joystick: Wine learns of it through udev.
# Bounded by time rather than by tries: each try is a Wine start, which
# under TCG takes a few seconds on a quiet machine and up to a minute and
# more on a loaded one. The first try usually finds it; the bound of 600 s
# is ten such slow starts, and each wait prints what it took.
wait_for_joystick() {
    started_at=$(date +%s)
    give_up_at=$((started_at + 600))
    while :; do
        run_win list
        if [ "$status" -eq 0 ]; then
            echo "WINDOWS-E2E: figure: qorvanectl.exe found the joystick after $(($(date +%s) - started_at)) s"
            return 0
        fi
        [ "$(date +%s)" -lt "$give_up_at" ] || return 1
        sleep 2
    done
}

# A joystick that refuses the fetch, and one that leaves before it answers:
# `show` fails with exit 1 and passes on the cause, Windows' error text
# and number included. The backend tries once, at once, whether a device
# whose transfer failed can still be opened; Wine may not have heard of the
# removal by then, so the one that left counts as gone or as failed, at the
# request (Wine 10) or at the fetch (Wine 8).
stop_frontend
for case in "refuse-get|failed \(get feature report 0x59 on " \
            "vanish|went away while|reading the parameter block failed \((get|set) feature report 0x59 on "; do
    fault=${case%%|*}
    expected=${case#*|}
    "$QORVANE_FRONTEND" --state "/run/$fault.state" --fault "$fault" >"/run/frontend-$fault.log" 2>&1 &
    frontend_pid=$!
    if ! wait_for_joystick; then
        check_failed "qorvanectl.exe did not find the joystick with fault $fault: $(cat "$err_file"; ls /dev/hidraw* 2>&1)"
        stop_frontend
        continue
    fi
    run_win show
    if expect_status 1 "show against a joystick with fault $fault"; then
        if grep -qE "$expected" "$err_file" && grep -q '(error [0-9]*)' "$err_file"; then
            pass "fault $fault: $(head -n 1 "$err_file")"
        else
            check_failed "fault $fault: wanted '$expected' and Windows' error, got: $(cat "$err_file")"
        fi
    fi
    stop_frontend
done

# --- watch: input reports through ReadFile ----------------------------------------

# A stick with axes on its configuration interface and on its joystick-only
# interface sends a sweep on both; watch --json must show every report of
# each exactly (tests/cli/watch-expected.sh says what), and send nothing.
here=$(cd "$(dirname "$0")" && pwd)
sweep=100
"$QORVANE_FRONTEND" --state /run/watch.state --axes --second-interface after --serial QS-W \
    --sweep $sweep --rate 100 >/run/frontend-watch.log 2>&1 &
frontend_pid=$!
if wait_for_joystick; then
    codes_before=$(sed -n 's/^codes //p' /run/watch.state)
    timeout -k 5 300 wine "$QORVANE_CTL" watch --json --count $((2 * sweep)) >/run/watch.out.raw 2>/run/watch.err.raw &
    watcher=$!
    if wait_for_line /run/watch.err.raw '^watching ' 180; then
        kill -USR1 "$frontend_pid"
        wait "$watcher"
        status=$?
        tr -d '\r' </run/watch.out.raw | sed 's/^{"time": [0-9]*\.[0-9]*, "node": "[^"]*", //' >/run/watch.shown
        sh "$here/../cli/watch-expected.sh" configuration $sweep >/run/watch.expected-configuration
        sh "$here/../cli/watch-expected.sh" other $sweep >/run/watch.expected-other
        if [ "$status" -eq 0 ] && grep '^"report": 1,' /run/watch.shown | cmp -s /run/watch.expected-configuration - \
            && grep '^"report": 0,' /run/watch.shown | cmp -s /run/watch.expected-other -; then
            pass "watch --json showed every report of both interfaces exactly"
        else
            check_failed "watch --json (exit $status, $(wc -l </run/watch.shown) of $((2 * sweep)) lines): $(tr -d '\r' </run/watch.err.raw | tail -n 3; head -n 3 /run/watch.shown)"
        fi
        if [ "$(sed -n 's/^codes //p' /run/watch.state)" = "$codes_before" ] \
            && [ "$(sed -n 's/^other-interface-requests //p' /run/watch.state)" = 0 ]; then
            pass "watch sent the joystick nothing"
        else
            check_failed "watch reached the joystick: $(grep -E '^(codes|other-interface-requests) ' /run/watch.state)"
        fi
    else
        kill "$watcher" 2>/dev/null
        check_failed "watch never started watching: $(tr -d '\r' </run/watch.err.raw | tail -n 5)"
    fi
else
    check_failed "qorvanectl.exe did not find the stick with axes: $(cat "$err_file")"
fi
stop_frontend

cleanup
verdict

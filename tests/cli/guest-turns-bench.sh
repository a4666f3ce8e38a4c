#!/bin/sh
# The benchmark of taking turns on a busy stick, inside the kernel test guest
# (see tests/kernel/run-kernel-e2e.sh --session): two loops of qorvanectl
# (set a dead zone, show, set it back) keep the emulated stick busy, as a
# user's scripts do, and a third program asks for its turn over and over,
# `qorvanectl set rudder.resolution=...`. It prints how long each turn took
# from start to exit, beside the loops and with the loops stopped (what the
# program's own work costs), and how many turns gave up with "busy".
#
# It judges only what is no question of speed: every command either did its
# work or gave up with exit 1 "busy" (that is counted, not failed: a program
# that waited its 5 s on a slow machine is a figure), and the stick never saw
# a frame of one program between two frames of another.
#
# From the kernel command line (run-kernel-e2e.sh --guest and --env):
#   QORVANE_GUEST       the qorvanectl binary measured; the loops run it too,
#                       so that an older build can be measured beside a newer
#   QORVANE_FRONTEND    qorvane-uhid-joystick
#   QORVANE_TURNS       how many turns the third program takes (200)
#   QORVANE_GUEST_LOAD  how many busy loops keep the guest's CPUs busy
#                       meanwhile, at normal priority (0)

export HOME=/run/home
export TMPDIR=/run/tmp
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME" "$TMPDIR"

ctl=$QORVANE_GUEST
turns=${QORVANE_TURNS:-200}
load=${QORVANE_GUEST_LOAD:-0}
work=$TMPDIR/turns-bench
state=$work/joystick.state
mkdir -p "$work"

# shellcheck disable=SC2034 # read by guest-verdict.sh
check_tag=TURNS-BENCH
. "$(dirname "$0")/../kernel/guest-verdict.sh"

figure() {
    echo "TURNS-BENCH: $*"
}

stick=""
spinners=""
cleanup() {
    touch "$work/stop"
    # shellcheck disable=SC2086 # lists of pids
    kill $spinners $stick 2>/dev/null
}
trap cleanup EXIT

case "$turns$load" in
    *[!0-9]*) setup_failed "QORVANE_TURNS ($turns) and QORVANE_GUEST_LOAD ($load) must be whole numbers" ;;
esac
[ "$turns" -gt 0 ] || setup_failed "QORVANE_TURNS must be at least 1"

"$QORVANE_FRONTEND" --state "$state" >"$work/frontend.log" 2>&1 &
stick=$!
tries=0
until "$ctl" list 2>/dev/null | grep -q '11c0:5606'; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && setup_failed "the emulated stick never showed up"
    sleep 0.1
done
figure "CPUs: $(nproc); $(grep -m 1 'model name' /proc/cpuinfo | sed 's/.*: //'); qorvanectl: $ctl"

i=0
while [ "$i" -lt "$load" ]; do
    sh -c 'while :; do :; done' &
    spinners="$spinners $!"
    i=$((i + 1))
done
figure "guest load: $load busy loops"

# Nanoseconds by the guest's clock. Nothing in the guest steps its wall
# clock (no NTP, no RTC sync after boot), so it runs as steadily as the
# monotonic one, and date is all a POSIX shell has.
now_ns() {
    date +%s%N
}

# How many commands the loops have finished.
loop_commands() {
    awk 'END { print NR }' "$work/loop-x" "$work/loop-y"
}

# Takes $turns turns of the third program, alternating the rudder's
# resolution so that each turn writes; one line "milliseconds went-ahead
# status" per turn in $1, went-ahead being how many commands the loops
# finished meanwhile when $2 is "counting" (else 0). An outcome other than
# done or busy fails the run.
take_turns() {
    : >"$1"
    turn=0
    others=0
    went_ahead=0
    while [ "$turn" -lt "$turns" ]; do
        resolution=$((10 + 2 * (turn % 2)))
        [ "$2" = counting ] && finished=$(loop_commands)
        started=$(now_ns)
        "$ctl" set rudder.resolution=$resolution >/dev/null 2>"$work/err"
        status=$?
        ended=$(now_ns)
        if [ "$status" -eq 1 ] && grep -q 'busy with another program' "$work/err"; then
            status=busy
        elif [ "$status" -ne 0 ]; then
            others=$((others + 1))
            [ "$others" -le 3 ] && echo "TURNS-BENCH: turn $turn ended with status $status: $(cat "$work/err")"
        fi
        [ "$2" = counting ] && went_ahead=$(($(loop_commands) - finished))
        echo "$(((ended - started) / 1000000)) $went_ahead $status" >>"$1"
        turn=$((turn + 1))
    done
}

# The median of the numbers on the lines of standard input, in whole ms.
median() {
    sort -n | awk '{ a[NR] = $1 } END { printf "%d\n", NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# One figure line for the turns in $2 (lines of take_turns), named $1:
# the median, the 99th percentile (nearest rank) and the longest, over all
# turns, those that gave up included (they waited too); then how many gave up.
summarise() {
    figure "$1: $(wc -l <"$2") turns, start to exit: median $(cut -d' ' -f1 "$2" | median) ms, $(
        cut -d' ' -f1 "$2" | sort -n | awk '
            { ms[NR] = $1 }
            END {
                rank = int(0.99 * NR); if (rank < 0.99 * NR) rank++
                printf "99th percentile %d ms, longest %d ms", ms[rank], ms[NR]
            }'); $(grep -c ' busy$' "$2") gave up busy, $(grep -Evc ' (busy|0)$' "$2") failed otherwise"
}

# 1. The program alone: what its own work takes on this guest.
take_turns "$work/alone"
summarise "alone" "$work/alone"
undone=$(grep -vc ' 0$' "$work/alone")
if [ "$undone" -eq 0 ]; then
    pass "with the stick free, every turn did its work"
else
    check_failed "with the stick free, $undone turns did not do their work"
fi

# 2. Beside two loops that keep the stick busy. Each loop notes the status
# of each of its commands with shell builtins alone, so that it comes back
# for the stick as fast as a user's loop would; it stops at the end of a
# round once told to.
busy_loop() {
    : >"$work/loop-$1"
    while [ ! -e "$work/stop" ]; do
        "$ctl" set "$1.dz-low=1.0" >/dev/null 2>>"$work/loop-$1.err"
        echo "set $?" >>"$work/loop-$1"
        "$ctl" show >/dev/null 2>>"$work/loop-$1.err"
        echo "show $?" >>"$work/loop-$1"
        "$ctl" set "$1.dz-low=0.2" >/dev/null 2>>"$work/loop-$1.err"
        echo "set $?" >>"$work/loop-$1"
    done
}
rm -f "$work/stop"
busy_loop x &
loop_x=$!
busy_loop y &
loop_y=$!
# Both loops under way before the first turn.
tries=0
until [ -s "$work/loop-x" ] && [ -s "$work/loop-y" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 600 ] && break
    sleep 0.1
done
x_before=$(wc -l <"$work/loop-x")
y_before=$(wc -l <"$work/loop-y")
take_turns "$work/beside" counting
x_during=$(($(wc -l <"$work/loop-x") - x_before))
y_during=$(($(wc -l <"$work/loop-y") - y_before))
touch "$work/stop"
wait $loop_x $loop_y
summarise "beside two loops" "$work/beside"
figure "median wait for a turn (median beside the loops less median alone): $(($(cut -d' ' -f1 "$work/beside" | median) - $(cut -d' ' -f1 "$work/alone" | median))) ms"
# Served in the order they asked, a turn lets at most the loop's command
# that holds the stick and the other loop's, already waiting, go ahead,
# and those that came while the program was still starting: many more
# finished during one turn means that it was passed over.
figure "loop commands finished during one turn (how many: turns): $(cut -d' ' -f2 "$work/beside" | sort -n | uniq -c |
    awk '{ printf "%s%s: %s", (NR > 1 ? ", " : ""), $2, $1 }')"

# What the loops got meanwhile: a turn that waits long while they run many
# commands is one that the others went ahead of.
loop_others=0
loop_figure() {
    failures=$(grep -vc ' 0$' "$work/loop-$1")
    busy=$(grep -c 'busy with another program' "$work/loop-$1.err")
    loop_others=$((loop_others + failures - busy))
    figure "loop on $1.dz-low: $(wc -l <"$work/loop-$1") commands, $2 of them while the turns were taken; $busy gave up busy"
}
loop_figure x "$x_during"
loop_figure y "$y_during"

others=$(grep -Evc ' (busy|0)$' "$work/beside")
if [ "$others" -eq 0 ] && [ "$loop_others" -eq 0 ]; then
    pass "beside the loops, every command did its work or gave up busy"
else
    check_failed "beside the loops, $others turns and $loop_others loop commands failed otherwise"
    grep -hv 'busy with another program' "$work/loop-x.err" "$work/loop-y.err" | head -n 3
fi
violations=$(sed -n 's/^violations //p' "$state")
if [ "$violations" = "0" ]; then
    pass "no frame of one program came between two of another"
else
    check_failed "the stick saw frames out of turn ($violations): $(grep -m 3 '^violation' "$state")"
fi
cleanup
verdict

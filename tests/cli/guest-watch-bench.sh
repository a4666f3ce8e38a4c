#!/bin/sh
# The benchmark of `qorvanectl watch`, inside the kernel test guest (see
# tests/kernel/run-kernel-e2e.sh --session): the emulated stick reports
# 1000 times a second for 5 s on its configuration node, as a USB stick at
# its fastest does. It prints what it measures, and judges only what is no
# question of speed: with --json every report appears, exactly.
#
#   1. watch --json --count 5000: lost reports and the CPU time it took
#      (a watch that lost some is stopped with Ctrl+C 30 s after it began);
#   2. the live view (watch --count 5000 on a pseudo-terminal made by
#      script(1)): the CPU time it took over the 5 s.
#
# From the kernel command line: QORVANE_GUEST (qorvanectl) and
# QORVANE_FRONTEND (qorvane-uhid-joystick).

export HOME=/run/home
export TMPDIR=/run/tmp
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME" "$TMPDIR"

# script(1) needs pseudo-terminals, which the guest's /dev does not have yet.
mkdir -p /dev/pts
mountpoint -q /dev/pts || mount -t devpts devpts /dev/pts

ctl=$QORVANE_GUEST
here=$(cd "$(dirname "$0")" && pwd)
work=$TMPDIR/watch-bench
mkdir -p "$work"
reports=5000
rate=1000
passed=0
failed=0

verdict() {
    echo "KERNEL-E2E: $passed passed, $failed failed"
    exit 0
}
figure() {
    echo "WATCH-BENCH: $*"
}
for tool in script /usr/bin/time; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "KERNEL-E2E-SETUP: $tool is missing"
        failed=1
        verdict
    fi
done

"$QORVANE_FRONTEND" --axes --sweep $reports --rate $rate >"$work/frontend.log" 2>&1 &
stick=$!
trap 'kill $stick 2>/dev/null' EXIT
tries=0
until "$ctl" list 2>/dev/null | grep -q '11c0:5606'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "WATCH-BENCH: the emulated stick never showed up"
        failed=1
        verdict
    fi
    sleep 0.1
done
figure "CPUs: $(nproc); $(grep -m 1 'model name' /proc/cpuinfo | sed 's/.*: //')"

# Starts "$@" in the background with its standard error in $work/err, waits
# until watch says it is watching, then starts the sweep; sets $watcher.
start_and_sweep() {
    rm -f "$work/err"
    "$@" 2>"$work/err" &
    watcher=$!
    tries=0
    until grep -q 'watching \|q or Ctrl+C stops' "$work/err" "$work/screen" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -gt 300 ] && break
        sleep 0.1
    done
    kill -USR1 $stick
}

# 1. JSON: every report, exactly; its CPU time.
start_and_sweep /usr/bin/time -f '%U %S %e' -o "$work/json.time" timeout -s INT 30 "$ctl" watch --json --count $reports \
    >"$work/json.out"
# The nice value of each of watch's threads, once a reader has taken a
# report (and so has asked for its priority): the readers run ahead where
# the system lets them.
tries=0
until [ -s "$work/json.out" ] || [ $tries -gt 100 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
watch_pid=$(pgrep -n -f "$ctl watch")
readers=$(for task in /proc/"$watch_pid"/task/*; do
    [ "${task##*/}" = "$watch_pid" ] || cut -d' ' -f19 "$task/stat"
done 2>/dev/null | tr '\n' ' ')
figure "nice values while it runs: $(cut -d' ' -f19 /proc/"$watch_pid"/stat 2>/dev/null) for the thread that prints, ${readers}for the readers"
wait $watcher
status=$?
shown=$(wc -l <"$work/json.out")
sed 's/^{"time": [0-9]*\.[0-9]*, "node": "[^"]*", //' "$work/json.out" >"$work/json.shown"
sh "$here/watch-expected.sh" configuration $reports >"$work/json.expected"
figure "$(tail -n 1 "$work/frontend.log")"
figure "json: $shown of $reports reports shown, $((reports - shown)) lost; user, system, elapsed seconds: $(tail -n 1 "$work/json.time")"
if [ "$status" -eq 0 ] && cmp -s "$work/json.expected" "$work/json.shown"; then
    echo "WATCH-BENCH: PASS: every report appears, exactly"
    passed=$((passed + 1))
else
    echo "WATCH-BENCH: FAIL: reports missing or wrong (status $status)"
    diff "$work/json.expected" "$work/json.shown" | head -n 5
    failed=$((failed + 1))
fi

# 2. The live view on a pseudo-terminal; script(1) keeps what it drew in a
# file, and nothing of it goes to the serial console, whose emulated UART
# would cost more than the view itself.
: >"$work/screen"
start_and_sweep script -qfec "stty cols 120 rows 40; /usr/bin/time -f '%U %S %e' -o $work/live.time timeout --foreground -s INT 30 $ctl watch --count $reports" \
    "$work/screen" >/dev/null
wait $watcher
status=$?
figure "$(tail -n 1 "$work/frontend.log")"
read -r user system elapsed <<EOF_TIME
$(tail -n 1 "$work/live.time")
EOF_TIME
figure "live view: user $user s, system $system s over the $elapsed s it ran ($(awk -v u="$user" -v s="$system" \
    'BEGIN { printf "%.1f", (u + s) / 5 * 100 }') % of one core over the 5 s of reports); $(grep -c 'q or Ctrl+C stops' "$work/screen") heading, $(wc -c <"$work/screen") bytes drawn"
if [ "$status" -eq 0 ]; then
    echo "WATCH-BENCH: PASS: the live view took all $reports reports"
    passed=$((passed + 1))
else
    echo "WATCH-BENCH: FAIL: the live view ended with status $status (124: it had not taken $reports reports after 30 s)"
    failed=$((failed + 1))
fi
verdict

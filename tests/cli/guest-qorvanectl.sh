#!/bin/sh
# Runs inside the kernel test guest (see tests/kernel/run-kernel-e2e.sh
# --session), chrooted into the host's root: puts the emulated joystick on
# the kernel's HID bus through uhid and drives the real qorvanectl binary
# against its hidraw node, then prints the verdict line the host waits for.
#
# From the kernel command line: QORVANE_GUEST (qorvanectl) and
# QORVANE_FRONTEND (qorvane-uhid-joystick).

export HOME=/run/home
export TMPDIR=/run/tmp
# See guest-session.sh: no leak checking in this minimal guest.
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME" "$TMPDIR"

ctl=$QORVANE_GUEST
here=$(cd "$(dirname "$0")" && pwd)
state=$TMPDIR/joystick.state
work=$TMPDIR/qorvanectl
mkdir -p "$work"
passed=0
failed=0

pass() {
    echo "QORVANECTL-E2E: PASS: $1"
    passed=$((passed + 1))
}
fail() {
    echo "QORVANECTL-E2E: FAIL: $1"
    failed=$((failed + 1))
    for file in "$work/out" "$work/err"; do
        [ -s "$file" ] && sed 's/^/    | /' "$file"
    done
}
verdict() {
    echo "KERNEL-E2E: $passed passed, $failed failed"
    exit 0
}

# Runs qorvanectl with stdout and stderr kept apart; sets $status.
run() {
    "$ctl" "$@" >"$work/out" 2>"$work/err"
    status=$?
}
# The state file's line that starts with $1, without that word.
state_line() {
    sed -n "s/^$1 //p" "$state"
}

if [ ! -e /dev/uhid ]; then
    echo "KERNEL-E2E-SETUP: /dev/uhid is missing"
    failed=1
    verdict
fi

# Puts the emulated joystick on the bus with the options given and waits
# until qorvanectl lists it: the hidraw node appears once the kernel has
# bound hid-generic.
plug_joystick() {
    "$QORVANE_FRONTEND" --state "$state" "$@" >"$work/frontend.log" 2>&1 &
    frontend=$!
    tries=0
    until run list && grep -q '11c0:5606' "$work/out"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            fail "the emulated joystick never showed up in qorvanectl list"
            cat "$work/frontend.log"
            verdict
        fi
        sleep 0.1
    done
}

trap 'kill $frontend 2>/dev/null' EXIT
plug_joystick

# list: path, id, serial (none given), port, name, access.
if [ "$status" -eq 0 ] \
    && grep -Eq '^/dev/hidraw[0-9]+ +11c0:5606 +usb-0000:00:14.0-2.3 +Qorvane Test Joystick +yes$' "$work/out"; then
    pass "list"
else
    fail "list (status $status)"
fi
node=$(sed -n 's|^\(/dev/hidraw[0-9]*\) .*|\1|p' "$work/out" | head -n 1)

run list --json
if [ "$status" -eq 0 ] && grep -q "\"path\": \"$node\"" "$work/out" && grep -q '"access": true' "$work/out"; then
    pass "list --json"
else
    fail "list --json (status $status)"
fi

# show --json: the emulator's factory block (x: 0.2, 0.5, 10).
run show --json
cp "$work/out" "$work/shown.json"
if [ "$status" -eq 0 ] && grep -q '"format": "qorvane-profile"' "$work/out" \
    && tr -d ' \n' <"$work/out" | grep -q '"x":{"dz-low":0.2,"dz-high":0.5,"resolution":10}' \
    && [ "$(state_line codes)" = "0010 0012" ]; then
    pass "show --json"
else
    fail "show --json (status $status, codes $(state_line codes))"
fi

run save "$work/backup.json"
if [ "$status" -eq 0 ] && cmp -s "$work/backup.json" "$work/shown.json"; then
    pass "save"
else
    fail "save (status $status)"
fi

# Edit the backup and load it: x.dz-low 0.2 -> 2.5 (the first dz-low is
# x's), rudder.resolution 10 -> 12.
original_table=$(state_line table)
codes_before=$(state_line codes)
sed -e '0,/"dz-low": 0.2/s//"dz-low": 2.5/' \
    -e '/"rudder"/,/}/s/"resolution": 10/"resolution": 12/' "$work/backup.json" >"$work/edited.json"
run load "$work/edited.json"
table=$(state_line table)
if [ "$status" -eq 0 ] && [ "${table%% *}" = "19" ] \
    && [ "$(echo "$table" | cut -d' ' -f22)" = "0c" ] \
    && [ "$(state_line codes)" = "$codes_before 0010 0012 0011 0010 0012" ] \
    && grep -q 'x.dz-low .*0.2 .*-> .*2.5' "$work/out"; then
    pass "load"
else
    fail "load (status $status, table $table, codes $(state_line codes))"
fi

# A refused profile: exit 2, a message naming the value, and not a frame sent.
codes_before=$(state_line codes)
sed 's/"dz-high": 0.5/"dz-high": 30.5/' "$work/backup.json" >"$work/bad.json"
run load "$work/bad.json"
if [ "$status" -eq 2 ] && grep -q 'x.dz-high must be from 0.0 to 25.0' "$work/err" \
    && [ "$(state_line codes)" = "$codes_before" ]; then
    pass "load refuses an out-of-range profile"
else
    fail "load refuses an out-of-range profile (status $status)"
fi
printf '{"format": "qorvane-profile", "version": 1, "axes": {"x": {' >"$work/broken.json"
run load "$work/broken.json"
if [ "$status" -eq 2 ] && grep -q 'not valid JSON' "$work/err" && [ "$(state_line codes)" = "$codes_before" ]; then
    pass "load refuses malformed JSON"
else
    fail "load refuses malformed JSON (status $status)"
fi

# Back to the saved settings.
run load "$work/backup.json"
if [ "$status" -eq 0 ] && [ "$(state_line table)" = "$original_table" ]; then
    pass "load the backup"
else
    fail "load the backup (status $status, table $(state_line table))"
fi

# The history: set keeps the block it overwrote, undo puts back exactly
# those bytes, and a second undo returns to what set wrote.
before_set=$(state_line table)
run set x.dz-low=4.2 slot3.resolution=9
after_set=$(state_line table)
if [ "$status" -eq 0 ] && [ "$after_set" != "$before_set" ] \
    && ls "$HOME"/.local/state/qorvane/history/*/*.json >/dev/null 2>&1; then
    pass "set keeps what it overwrote"
else
    fail "set keeps what it overwrote (status $status)"
fi
run history
if [ "$status" -eq 0 ] && head -n 2 "$work/out" | grep -q 'qorvanectl set x.dz-low=4.2 slot3.resolution=9' \
    && head -n 2 "$work/out" | grep -q 'x.dz-low 0.2 -> 4.2'; then
    pass "history"
else
    fail "history (status $status)"
fi
run undo
if [ "$status" -eq 0 ] && [ "$(state_line table)" = "$before_set" ]; then
    pass "undo restores the bytes set overwrote"
else
    fail "undo restores the bytes set overwrote (status $status, table $(state_line table), wanted $before_set)"
fi
run undo
if [ "$status" -eq 0 ] && [ "$(state_line table)" = "$after_set" ]; then
    pass "a second undo returns to what set wrote"
else
    fail "a second undo returns to what set wrote (status $status, table $(state_line table), wanted $after_set)"
fi

# A history that cannot be written stops the write before a frame is sent;
# without a history the write goes ahead.
codes_before=$(state_line codes)
echo "not a folder" >"$work/blocked"
XDG_STATE_HOME=$work/blocked "$ctl" set x.dz-low=1 >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -eq 1 ] && grep -q "$work/blocked/qorvane/history" "$work/err" \
    && [ "$(state_line codes)" = "$codes_before" ] && [ "$(state_line table)" = "$after_set" ]; then
    pass "an unwritable history stops the write"
else
    fail "an unwritable history stops the write (status $status, codes $(state_line codes))"
fi
XDG_STATE_HOME=$work/blocked QORVANE_NO_HISTORY=1 "$ctl" set x.dz-low=1 >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -eq 0 ] && [ "$(state_line table | cut -d' ' -f1)" = "0a" ]; then
    pass "QORVANE_NO_HISTORY=1 writes without a history"
else
    fail "QORVANE_NO_HISTORY=1 writes without a history (status $status, table $(state_line table))"
fi

# A user without access to the node: exit 1 naming the udev rule.
if command -v setpriv >/dev/null 2>&1; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$ctl" show >"$work/out" 2>"$work/err"
    status=$?
    if [ "$status" -eq 1 ] && grep -q '70-qorvane.rules' "$work/err" && grep -q 'udevadm' "$work/err"; then
        pass "no access"
    else
        fail "no access (status $status)"
    fi
else
    echo "QORVANECTL-E2E: SKIP: no access (setpriv is missing)"
fi

run bootloader --yes
if [ "$status" -eq 0 ] && [ "$(state_line mode)" = "bootloader" ]; then
    pass "bootloader --yes"
else
    fail "bootloader --yes (status $status, mode $(state_line mode))"
fi

[ "$(state_line violations)" = "0" ] || fail "the joystick saw frames that break the wire format: $(grep '^violation' "$state")"
kill $frontend 2>/dev/null
wait $frontend 2>/dev/null

# Starts an emulated stick with the given front-end options, its state in
# $1; sets $started to its pid.
start_stick() {
    stick_state=$1
    shift
    rm -f "$stick_state"
    "$QORVANE_FRONTEND" --state "$stick_state" "$@" >>"$work/frontend.log" 2>&1 &
    started=$!
}
# Waits until list shows $1 joysticks.
wait_for_sticks() {
    tries=0
    until run list && [ "$(grep -c ' 11c0:5606 ' "$work/out")" -eq "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 100 ] && return 1
        sleep 0.1
    done
}
stop_sticks() {
    kill "$@" 2>/dev/null
    wait "$@" 2>/dev/null
    tries=0
    while run list && grep -q ' 11c0:5606 ' "$work/out" && [ "$tries" -lt 100 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
}
# Field $2 of state file $1.
field() {
    sed -n "s/^$2 //p" "$1"
}

# A composite stick: a joystick-only interface with the same IDs, name,
# serial and port, on the bus before or after the configuration node. One
# joystick is listed, and every frame reaches the configuration node.
for order in before after; do
    start_stick "$TMPDIR/composite.state" --second-interface "$order" --serial QS-1 --port usb-0000:00:14.0-4
    stick=$started
    if ! wait_for_sticks 1; then
        fail "second interface $order: the stick never showed up"
        stop_sticks $stick
        continue
    fi
    nodes=$(ls /sys/class/hidraw | wc -l)
    run set x.dz-low=1.5
    set_status=$status
    run list --json
    if [ "$set_status" -eq 0 ] && [ "$(grep -c '"path"' "$work/out")" -eq 1 ] && [ "$nodes" -ge 2 ] \
        && grep -q '"serial": "QS-1"' "$work/out" && grep -q '"port": "usb-0000:00:14.0-4"' "$work/out" \
        && [ "$(field "$TMPDIR/composite.state" codes)" = "0010 0012 0011 0010 0012" ] \
        && [ "$(field "$TMPDIR/composite.state" other-interface-requests)" = "0" ] \
        && [ "$(field "$TMPDIR/composite.state" violations)" = "0" ]; then
        pass "second interface $order the configuration node"
    else
        fail "second interface $order (set status $set_status, $nodes hidraw nodes, codes $(field "$TMPDIR/composite.state" codes), other $(field "$TMPDIR/composite.state" other-interface-requests))"
    fi
    stop_sticks $stick
done

# Two identical sticks, told apart by serial number and by port.
start_stick "$TMPDIR/a.state" --serial QS-A --port usb-0000:00:14.0-5
stick_a=$started
start_stick "$TMPDIR/b.state" --serial QS-B --port usb-0000:00:14.0-6
stick_b=$started
if wait_for_sticks 2; then
    node_a=$(grep ' QS-A ' "$work/out" | cut -d' ' -f1)
    run show
    if [ "$status" -eq 2 ] && grep -q 'serial QS-A, port usb-0000:00:14.0-5' "$work/err" \
        && grep -q 'serial QS-B, port usb-0000:00:14.0-6' "$work/err" \
        && [ -z "$(field "$TMPDIR/a.state" codes)" ] && [ -z "$(field "$TMPDIR/b.state" codes)" ]; then
        pass "two sticks and no --device: exit 2, both listed"
    else
        fail "two sticks and no --device (status $status)"
    fi
    run --device QS-B set x.dz-low=3.3
    if [ "$status" -eq 0 ] && [ "$(field "$TMPDIR/b.state" codes)" = "0010 0012 0011 0010 0012" ] \
        && [ "$(field "$TMPDIR/b.state" table | cut -d' ' -f1)" = "21" ] && [ -z "$(field "$TMPDIR/a.state" codes)" ]; then
        pass "--device by serial"
    else
        fail "--device by serial (status $status, a: $(field "$TMPDIR/a.state" codes), b: $(field "$TMPDIR/b.state" codes))"
    fi
    run --device usb-0000:00:14.0-5 set x.dz-low=1.1
    if [ "$status" -eq 0 ] && [ "$(field "$TMPDIR/a.state" codes)" = "0010 0012 0011 0010 0012" ] \
        && [ "$(field "$TMPDIR/a.state" table | cut -d' ' -f1)" = "0b" ] \
        && [ "$(field "$TMPDIR/b.state" codes)" = "0010 0012 0011 0010 0012" ]; then
        pass "--device by port"
    else
        fail "--device by port (status $status, a: $(field "$TMPDIR/a.state" codes), b: $(field "$TMPDIR/b.state" codes))"
    fi
    run --device QS-C show
    if [ "$status" -eq 1 ] && grep -q 'serial QS-A' "$work/err"; then
        pass "--device that names no stick: exit 1"
    else
        fail "--device that names no stick (status $status)"
    fi

    # Another program holds stick A (flock on its node, as Qorvane's
    # programs take it): qorvanectl waits its bound, then sends nothing.
    if command -v flock >/dev/null 2>&1 && [ -n "$node_a" ]; then
        codes_before=$(field "$TMPDIR/a.state" codes)
        # The holder keeps the lock until told to let go, and the run starts
        # once it has it: neither hangs on how fast this machine is.
        rm -f "$work/release"
        flock "$node_a" sh -c 'while [ ! -e "$1" ]; do sleep 0.1; done' sh "$work/release" &
        holder=$!
        tries=0
        while [ $tries -lt 100 ] && flock -n "$node_a" true; do
            sleep 0.1
            tries=$((tries + 1))
        done
        run --device QS-A show
        if [ "$status" -eq 1 ] && grep -q 'the joystick is busy with another program' "$work/err" \
            && [ "$(field "$TMPDIR/a.state" codes)" = "$codes_before" ]; then
            pass "busy stick: exit 1, nothing sent"
        else
            fail "busy stick (status $status)"
        fi
        touch "$work/release"
        wait $holder
        run --device QS-A show
        if [ "$status" -eq 0 ]; then
            pass "the stick once the other program let go"
        else
            fail "the stick once the other program let go (status $status)"
        fi
    else
        echo "QORVANECTL-E2E: SKIP: busy stick (no flock or no node)"
    fi
    for file in "$TMPDIR/a.state" "$TMPDIR/b.state"; do
        [ "$(field "$file" violations)" = "0" ] || fail "$file: $(grep '^violation' "$file")"
    done
else
    fail "two identical sticks never both showed up"
fi
stop_sticks $stick_a $stick_b

# watch: a stick with axes on its configuration node and on its
# joystick-only interface sends a sweep on both. watch --json shows every
# report of each exactly, another command goes through meanwhile, and not
# one feature request comes from watch.
# Waits until $1 (a file) holds a line starting with "watching ".
wait_for_watching() {
    tries=0
    until grep -q '^watching ' "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -gt 150 ] && return 1
        sleep 0.1
    done
}
# The lines of watch output $1 for node $2, from "report" on.
watch_lines() {
    grep "\"node\": \"$2\"" "$1" | sed 's/^{"time": [0-9]*\.[0-9]*, "node": "[^"]*", //'
}
# The nodes that watch's "watching ..." line in file $1 names, one a line.
watched_nodes() {
    sed -n 's/^watching \(.*\); Ctrl+C stops$/\1/p' "$1" | grep -o '/dev/hidraw[0-9]*'
}
# Waits until $2 hidraw nodes belong to the stick of serial number $1. uhid
# puts a device on the bus from a kernel worker, so the node of the second
# interface may come after list already shows the first.
wait_for_nodes() {
    tries=0
    until [ "$(grep -lx "HID_UNIQ=$1" /sys/class/hidraw/*/device/uevent 2>/dev/null | wc -l)" -eq "$2" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 100 ] && return 1
        sleep 0.1
    done
}
# 300 reports, so that the buttons go through all 256 states and the
# throttle through its signed range. The rate is what makes the check hold
# on a busy machine: the kernel keeps 64 reports for each reader, and the
# emulator sends at once every report that fell due while it was off the
# processor, so a guest held up for 64 report periods loses reports
# whatever watch does. On a two-core host busy with builds, under TCG, the
# guest was held up for up to 0.4 s (the emulator sent up to 105 reports
# at once at 300 a second, and a run lost 53). At 25 a second 64 reports
# take 2.56 s, six times that; the sweep takes 12 s. The pace of a real
# stick, 1000 a second, is the benchmark's (guest-watch-bench.sh).
sweep=300
rate=25
start_stick "$TMPDIR/watch.state" --axes --second-interface after --serial QS-W --sweep $sweep --rate $rate
watch_stick=$started
if wait_for_sticks 1 && wait_for_nodes QS-W 2; then
    run list --json
    configuration_node=$(sed -n 's/.*"path": "\([^"]*\)".*/\1/p' "$work/out")
    codes_before=$(field "$TMPDIR/watch.state" codes)
    timeout 120 "$ctl" watch --json --count $((2 * sweep)) >"$work/watch.out" 2>"$work/watch.err" &
    watcher=$!
    if wait_for_watching "$work/watch.err"; then
        # watch names the nodes in the order udev lists them, which need
        # not be the order the emulator made them in: the other node is
        # whichever is not the configuration node.
        other_node=$(watched_nodes "$work/watch.err" | grep -vx "$configuration_node" | head -n 1)
        kill -USR1 "$watch_stick"
        run show --json
        show_status=$status
        wait $watcher
        watch_status=$?
        sh "$here/watch-expected.sh" configuration $sweep >"$work/expected-configuration"
        sh "$here/watch-expected.sh" other $sweep >"$work/expected-other"
        watch_lines "$work/watch.out" "$configuration_node" >"$work/shown-configuration"
        watch_lines "$work/watch.out" "$other_node" >"$work/shown-other"
        expected_codes=$(echo "$codes_before 0010 0012" | sed 's/^ *//')
        if [ "$watch_status" -eq 0 ] && [ -n "$other_node" ] && [ "$other_node" != "$configuration_node" ] \
            && cmp -s "$work/expected-configuration" "$work/shown-configuration" \
            && cmp -s "$work/expected-other" "$work/shown-other"; then
            pass "watch --json shows every report of both nodes exactly"
        else
            fail "watch --json (status $watch_status, configuration node $configuration_node, other node ${other_node:-none}, $(wc -l <"$work/shown-configuration") and $(wc -l <"$work/shown-other") of $sweep lines)"
            diff "$work/expected-configuration" "$work/shown-configuration" | head -n 5
            diff "$work/expected-other" "$work/shown-other" | head -n 5
            grep 'swept' "$work/frontend.log" | tail -n 1
            cat "$work/watch.err"
        fi
        if [ "$show_status" -eq 0 ] && [ "$(field "$TMPDIR/watch.state" codes)" = "$expected_codes" ] \
            && [ "$(field "$TMPDIR/watch.state" other-interface-requests)" = "0" ]; then
            pass "show runs beside watch, and watch sends nothing"
        else
            fail "show beside watch (status $show_status, codes $(field "$TMPDIR/watch.state" codes), other $(field "$TMPDIR/watch.state" other-interface-requests))"
        fi
    else
        fail "watch never started watching"
        kill $watcher 2>/dev/null
        cat "$work/watch.err"
    fi

    # The reader of watch's output goes away (head has its line): watch
    # says it cannot write and exits 1, where SIGPIPE would end it without
    # a word. It ends within two reports of head (80 ms at 25 a second);
    # the bound is 10 s.
    rm -f "$work/watch.fifo"
    mkfifo "$work/watch.fifo"
    head -n 1 "$work/watch.fifo" >"$work/watch.head" &
    reader=$!
    "$ctl" watch --json >"$work/watch.fifo" 2>"$work/watch.err" &
    watcher=$!
    if wait_for_watching "$work/watch.err"; then
        kill -USR1 "$watch_stick"
        tries=0
        while kill -0 $watcher 2>/dev/null && [ $tries -lt 100 ]; do
            tries=$((tries + 1))
            sleep 0.1
        done
    fi
    kill $watcher $reader 2>/dev/null
    wait $watcher
    watch_status=$?
    wait $reader 2>/dev/null
    if [ "$watch_status" -eq 1 ] && [ -s "$work/watch.head" ] \
        && grep -q 'cannot write the reports: the output was closed' "$work/watch.err"; then
        pass "watch whose output pipe closes: exit 1, and why"
    else
        fail "watch whose output pipe closes (status $watch_status): $(cat "$work/watch.err")"
    fi

    # The stick pulled out while watch runs: a message and exit 1.
    "$ctl" watch --json >"$work/watch.out" 2>"$work/watch.err" &
    watcher=$!
    if wait_for_watching "$work/watch.err"; then
        stop_sticks "$watch_stick"
        tries=0
        while kill -0 $watcher 2>/dev/null && [ $tries -lt 100 ]; do
            tries=$((tries + 1))
            sleep 0.1
        done
        kill $watcher 2>/dev/null
        wait $watcher
        watch_status=$?
        if [ "$watch_status" -eq 1 ] && grep -q 'the joystick went away while watching it' "$work/watch.err"; then
            pass "watch ends with exit 1 when the stick goes away"
        else
            fail "watch when the stick goes away (status $watch_status): $(cat "$work/watch.err")"
        fi
    else
        fail "watch never started watching before the stick went"
        kill $watcher 2>/dev/null
    fi
else
    fail "the stick with axes never showed up"
fi
stop_sticks "$watch_stick"

# A stick that declares no axes anywhere.
start_stick "$TMPDIR/plain.state"
plain_stick=$started
if wait_for_sticks 1; then
    run watch --json
    if [ "$status" -eq 1 ] && grep -q 'this stick reports no axes' "$work/err" && [ ! -s "$work/out" ]; then
        pass "watch on a stick without axes: exit 1"
    else
        fail "watch on a stick without axes (status $status)"
    fi
fi
stop_sticks "$plain_stick"

# A write the joystick never took is no change in the history: the second
# set is lost as the stick leaves the bus. Back on the bus (a new stick in
# the same port, given what the first one held), history lists the first
# set alone, and undo takes that one back.
plug_joystick --vanish-at 0x0011:2
before_set=$(state_line table)
run set x.dz-low=2.0
set_status=$status
after_set=$(state_line table)
run set y.dz-low=4.0
lost_status=$status
wait $frontend 2>/dev/null
plug_joystick
run --no-history set x.dz-low=2.0
run history --json
if [ "$set_status" -eq 0 ] && [ "$lost_status" -eq 1 ] && [ "$(state_line table)" = "$after_set" ] \
    && grep -q '"command": "qorvanectl set x.dz-low=2.0"' "$work/out" && ! grep -q 'y.dz-low=4.0' "$work/out"; then
    pass "history leaves out a write lost as the joystick left"
else
    fail "history leaves out a write lost as the joystick left (set $set_status, lost set $lost_status)"
fi
run undo
if [ "$status" -eq 0 ] && grep -q 'held before "qorvanectl set x.dz-low=2.0"' "$work/err" \
    && [ "$(state_line table)" = "$before_set" ]; then
    pass "undo takes back the last write the joystick took"
else
    fail "undo takes back the last write the joystick took (status $status, table $(state_line table))"
fi
kill $frontend 2>/dev/null
wait $frontend 2>/dev/null

# The joystick pulled out during each command of the bootloader sequence:
# only the loss of the last one, with the joystick gone, counts as done.
for lost in prepare:0x0010:1 CmdBoot1:0x001c:1 CmdBoot2:0x0058:0; do
    name=${lost%%:*}
    code=${lost#*:}
    code=${code%:*}
    expected=${lost##*:}
    plug_joystick --vanish-at "$code"
    run bootloader --yes
    if [ "$status" -eq "$expected" ] && [ "$(state_line mode)" = "gone" ]; then
        pass "bootloader --yes, joystick pulled out during $name"
    else
        fail "bootloader --yes, joystick pulled out during $name (status $status, mode $(state_line mode))"
    fi
    kill $frontend 2>/dev/null
    wait $frontend
done
verdict

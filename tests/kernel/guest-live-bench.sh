#!/bin/sh
# The benchmark of the window's Live page, inside the kernel test guest
# (tests/kernel/run-kernel-e2e.sh --session): the emulated stick reports
# 1000 times a second for 5 s on its configuration node. Prints figures
# only: the window's (live_axes_bench_guest) with the drawer closed and
# with the Live page shown, then `qorvanectl watch --json >/dev/null` on
# the same sweep.
#
# From the kernel command line: QORVANE_GUEST (live_axes_bench_guest),
# QORVANE_FRONTEND (qorvane-uhid-joystick), QORVANE_CTL (qorvanectl).

export HOME=/run/home
export TMPDIR=/run/tmp
export XDG_RUNTIME_DIR=/run/user
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
mkdir -p "$HOME" "$TMPDIR"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

work=$TMPDIR/live-bench
mkdir -p "$work"
reports=5000
failed=0

echo "LIVE-BENCH: CPUs: $(nproc); $(grep -m 1 'model name' /proc/cpuinfo | sed 's/.*: //')"
"$QORVANE_FRONTEND" --axes --sweep $reports --rate 1000 >"$work/frontend.log" 2>&1 &
stick=$!
trap 'kill $stick 2>/dev/null' EXIT

"$QORVANE_GUEST" --sweeper $stick --sweeper-log "$work/frontend.log" || failed=1
echo "LIVE-BENCH: $(grep swept "$work/frontend.log" | tail -n 1)"

# watch --json on the same sweep, its output thrown away.
rm -f "$work/err"
/usr/bin/time -f '%U %S %e' -o "$work/json.time" timeout -s INT 60 "$QORVANE_CTL" watch --json --count $reports \
    >/dev/null 2>"$work/err" &
watcher=$!
tries=0
until grep -q 'watching ' "$work/err" 2>/dev/null || [ $tries -gt 300 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
kill -USR1 $stick
wait $watcher || failed=1
read -r user system elapsed <<EOF_TIME
$(tail -n 1 "$work/json.time")
EOF_TIME
echo "LIVE-BENCH: qorvanectl watch --json >/dev/null: user $user s, system $system s over $elapsed s \
($(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", (u + s) / 5 * 100 }') % of one core over the 5 s of reports)"
echo "LIVE-BENCH: $(grep swept "$work/frontend.log" | tail -n 1)"
echo "KERNEL-E2E: $((1 - failed)) passed, $failed failed"

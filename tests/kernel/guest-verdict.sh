#!/bin/sh
# Sourced by a guest session: how it counts its checks and tells the host
# its verdict (run-kernel-e2e.sh passes only on "KERNEL-E2E: N passed, 0
# failed"). The session sets check_tag, the word its check lines start with,
# before sourcing, and may define cleanup, which setup_failed calls before
# it gives up.

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "$check_tag: ok: $*"; }
check_failed() { failed=$((failed + 1)); echo "$check_tag: FAIL: $*"; }
verdict() {
    echo "KERNEL-E2E: $passed passed, $failed failed"
    exit 0
}
setup_failed() {
    echo "KERNEL-E2E-SETUP: $*"
    failed=$((failed + 1))
    command -v cleanup >/dev/null 2>&1 && cleanup
    verdict
}

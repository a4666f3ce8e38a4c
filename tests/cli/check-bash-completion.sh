#!/bin/bash
# Loads the bash completion as bash-completion would and presses Tab on a
# few command lines: the script must hand the built program's answers to
# bash, and fall back to file names where a file is wanted. Only words that
# never ask for the machine's devices are tried.
#   check-bash-completion.sh QORVANECTL COMPLETION_SCRIPT
set -u

qorvanectl=$1
# shellcheck source=/dev/null
source "$2" || { echo "FAIL: $2 does not load"; exit 1; }
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

complete -p qorvanectl 2>/dev/null | grep -q -- '-F _qorvanectl' || fail "complete -p qorvanectl: $(complete -p qorvanectl 2>&1)"

# tab EXPECTED WORD...: Tab after WORD... (the last one being the word at
# the cursor) offers EXPECTED, the candidates one a line, sorted as bash
# shows them.
tab() {
    local expected=$1
    shift
    COMP_WORDS=("$qorvanectl" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _qorvanectl
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
    if [ "$got" != "$expected" ]; then
        fail "qorvanectl $* <Tab>: got [$got], expected [$expected]"
    else
        echo "ok: qorvanectl $* <Tab>"
    fi
}

# Every command, as the program names them.
tab "$("$qorvanectl" __complete "" | LC_ALL=C sort)" ""
tab "$(printf '%s\n' save set show)" s
tab "$(printf '%s\n' --device --dry-run)" load --d
tab "$(printf '%s\n' rudder.dz-high= rudder.dz-low= rudder.resolution=)" set rud

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/dcs.json" "$work/il2.json"
cd "$work" || exit 1
tab "$(printf '%s\n' dcs.json il2.json)" load ""

[ "$failures" -eq 0 ]

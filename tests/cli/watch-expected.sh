#!/bin/sh
# Prints what `qorvanectl watch --json` must show of the first N reports of
# the emulated stick's sweep (see qorvane-uhid-joystick --sweep), one line
# a report, from "report" on (the time and node left out):
#   watch-expected.sh configuration|other N
# Shared by the real-kernel test and the benchmark.
awk -v node="$1" -v n="$2" '
function bits(value,    list, k, separator) {
    list = ""
    separator = ""
    for (k = 1; k <= 8; k++) {
        if (value % 2 == 1) {
            list = list separator k
            separator = ", "
        }
        value = int(value / 2)
    }
    return list
}
BEGIN {
    for (i = 0; i < n; i++) {
        if (node == "configuration") {
            x = (i * 37) % 4096
            printf "\"report\": 1, \"axes\": {\"X\": %d, \"Y\": %d, \"Rz\": %d, \"Throttle\": %d}, \"buttons\": [%s]}\n",
                x, 4095 - x, (i * 7) % 1024, (i % 255) - 127, bits(i % 256)
        } else {
            x = i % 256
            printf "\"report\": 0, \"axes\": {\"X\": %d, \"Y\": %d}, \"buttons\": [%s]}\n", x, 255 - x, bits((i * 3) % 256)
        }
    }
}'

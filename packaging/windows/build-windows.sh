#!/usr/bin/env bash
# Builds Qorvane for 64-bit Windows and the two things it is handed out as:
# the installer qorvane-<version>-win64.exe and the portable
# qorvane-<version>-win64.zip, copied to the top of the tree (`make windows`).
#
#   build-windows.sh [--build-dir DIR] [--cache DIR] [--jobs N]
#
# The window and qorvanectl are cross-compiled with mingw-w64 from the same
# sources as on Linux, against the Qt that build-qt.sh and the libintl that
# build-libintl.sh make once per machine (seconds when they are in the
# cache).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build_dir=$top/build-windows
cache_args=()
jobs=$(nproc 2>/dev/null || echo 2)

fail() {
    echo "build-windows: FAIL: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) build_dir=$2; shift 2 ;;
        --cache) cache_args=(--cache "$2"); shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        *) fail "unknown argument $1 (usage: $0 [--build-dir DIR] [--cache DIR] [--jobs N])" ;;
    esac
done
command -v makensis >/dev/null || fail "makensis is missing; packaging/install-deps.sh windows installs nsis"

# The last line that build-qt.sh and build-libintl.sh print is the folder
# they built into.
script_log=$(mktemp)
trap 'rm -f "$script_log"' EXIT
"$here/build-qt.sh" "${cache_args[@]}" --jobs "$jobs" | tee "$script_log" || fail "the Qt for Windows was not built"
qt_prefix=$(tail -n 1 "$script_log")
toolchain=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake
[ -f "$toolchain" ] || fail "$qt_prefix has no Qt toolchain file"
qt_source_version=$(basename "$qt_prefix")
qt_source_version=${qt_source_version#qt-}
qt_source_version=${qt_source_version%-mingw}
# gettext's libintl, which qorvanectl looks its sentences up with.
"$here/build-libintl.sh" "${cache_args[@]}" --jobs "$jobs" | tee "$script_log" || fail "libintl for Windows was not built"
libintl_prefix=$(tail -n 1 "$script_log")

# Qt's toolchain file loads the mingw-w64 one it was built with. The
# programs link mingw's runtime as DLLs, as Qt's DLLs do (the empty linker
# flags replace the toolchain's static linking). No -Werror: GCC 12's
# -Wrestrict warns wrongly inside mingw's libstdc++. The packaging installs
# the plugins that find_package reports, which Qt 6.8 leaves out of its
# package unless asked (QT_SKIP_AUTO_PLUGIN_INCLUSION; Qt 6.4 has no such
# switch and always reports them).
cmake -S "$top" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_EXE_LINKER_FLAGS= \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
    -DQORVANE_BUILD_TESTS=OFF \
    -DQORVANE_QT_SOURCE_VERSION="$qt_source_version" \
    -DQORVANE_LIBINTL_PREFIX="$libintl_prefix"
cmake --build "$build_dir" -j "$jobs"
rm -f "$build_dir"/qorvane-*-win64.exe "$build_dir"/qorvane-*-win64.zip
(cd "$build_dir" && cpack -G "NSIS;ZIP")
"$here/check-windows-package.sh" "$build_dir"/qorvane-*-win64.zip
cp "$build_dir"/qorvane-*-win64.exe "$build_dir"/qorvane-*-win64.zip "$top/"
echo "build-windows: $(cd "$top" && ls qorvane-*-win64.exe qorvane-*-win64.zip | paste -sd ' ')"

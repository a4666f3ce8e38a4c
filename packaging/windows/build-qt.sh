#!/usr/bin/env bash
# Builds the Qt that the Windows build of Qorvane links: Debian's own
# qt6-base source (the version the Linux build uses), cross-compiled with
# mingw-w64 into a cache outside the tree. Only Core, Gui, Widgets, the
# qwindows platform plugin and the Windows styles are built; Debian's host
# moc, rcc and uic do the host's part.
#
#   build-qt.sh [--cache DIR] [--jobs N]
#
# The result goes to DIR/qt-<version>-mingw (DIR defaults to
# $QORVANE_CACHE_DIR, else ~/.cache/qorvane) and is built only once per
# Qt version and set of options; a later run finds it and prints its path.
# The source comes from the distribution's own repositories
# (debian-library.sh), so nothing on the system is changed and nothing lands
# in the tree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/debian-library.sh"
toolchain=$here/../../cmake/mingw-w64-x86_64.cmake

library_options "$@"

for tool in cmake ninja apt-get dpkg-source patch x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" >/dev/null \
        || fail "$tool is missing; packaging/install-deps.sh test installs what the Windows build needs"
done
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null) \
    || fail "qt6-base-dev is not installed; the cross build takes the version of the host's Qt tools"
[ -x /usr/lib/qt6/libexec/moc ] || fail "Debian's host Qt tools (moc, rcc, uic) are missing: install qt6-base-dev-tools"

# What Qt is configured with. Everything Qorvane does not load is off;
# the third-party libraries are Qt's bundled copies, since mingw-w64 has
# none of them.
configure_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DBUILD_WITH_PCH=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF
    # Debian's source drops the wintab headers that tablet events need.
    -DFEATURE_tabletevent=OFF
    # FEATURE_opengl alone leaves the dynamic GL loader on, which the
    # qwindows plugin cannot build without OpenGL.
    -DINPUT_opengl=no
    -DFEATURE_opengl=OFF
    -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_dynamicgl=OFF
)

patches=("$here"/qt-patches/*.patch)
[ -e "${patches[0]}" ] || patches=()
fingerprint=$({
    echo "$version"
    printf '%s\n' "${configure_options[@]}"
    cat "$toolchain"
    for p in "${patches[@]}"; do cat "$p"; done
} | sha256sum | cut -d' ' -f1)

library_cache qt "$version" "$fingerprint" "Qt $version for mingw-w64"

# --- The source ------------------------------------------------------------------

debian_source qt6-base "$version"

for p in "${patches[@]}"; do
    echo "build-qt: applying $(basename "$p")"
    patch -d "$source_dir" -p1 --forward --quiet <"$p" || fail "$(basename "$p") does not apply to qt6-base $version"
done

# --- The build -------------------------------------------------------------------

# The toolchain file is copied into the prefix: Qt's own toolchain file
# loads it from there whenever a program is built against this Qt.
mkdir -p "$prefix/lib/cmake"
cp "$toolchain" "$prefix/lib/cmake/qorvane-mingw-w64-x86_64.cmake"

echo "build-qt: configuring (log: $work/configure.log)"
cmake -S "$source_dir" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/qorvane-mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${configure_options[@]}" >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; fail "configuring Qt failed"; }
echo "build-qt: building with $jobs jobs (about 45 minutes on two idle cores)"
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 \
    || { grep -B2 -A12 -m3 'error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2; fail "building Qt failed"; }
cmake --install "$work/build" >"$work/install.log" 2>&1 \
    || { tail -n 20 "$work/install.log" >&2; fail "installing Qt into $prefix failed"; }

library_built "Qt $version for mingw-w64"

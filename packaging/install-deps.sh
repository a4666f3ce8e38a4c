#!/bin/sh
# Installs the Debian/Ubuntu packages that building, running or testing
# Qorvane needs and that are not installed yet.
#   install-deps.sh runtime   build and run the program
#   install-deps.sh package   also what building the .deb and .rpm needs
#   install-deps.sh windows   what the Windows build (`make windows`) needs
#   install-deps.sh test      also everything the test suite uses, and what
#                             checking the packages needs
set -eu

# nlohmann-json and CLI11 are header-only: qorvanectl needs them to build only.
# lrelease (qt6-l10n-tools) and msgfmt (gettext) build the catalogues.
RUNTIME_PACKAGES="cmake make g++ pkg-config qt6-base-dev qt6-l10n-tools gettext libgl-dev libudev-dev nlohmann-json3-dev libcli11-dev fontconfig fonts-dejavu-core fonts-liberation2"
# clang and its runtime build the fuzzers: libclang-rt-dev names the
# runtime of the release's own clang (14 on Debian 12, 19 on 13), which
# clang merely recommends. qemu, busybox and cpio boot a real kernel for the
# end-to-end test of the Linux backend, xz and zstd unpack the kernel's
# modules; Xvfb gives the program a window that a test can close like a
# user; Qt's private headers let the accessibility test listen like a
# screen reader. clang-format checks the sources against .clang-format.
# Noto CJK gives the Japanese and Chinese windows the glyphs, and so the
# widths, that a desktop in those languages has. locales holds the
# definitions of the English locale that the tests make for themselves, as
# gettext heeds LANGUAGE only under a locale other than C.
TEST_PACKAGES="clang clang-format libclang-rt-dev qemu-system-x86 busybox-static cpio xz-utils zstd xvfb libxcb1-dev qt6-base-private-dev fonts-noto-cjk locales"
# The Windows build, cross-compiled with mingw-w64 and run under Wine in the
# real-kernel guest; Wine's HID bus sees hot-plugged devices only through
# udev's daemon, which the guest starts from the udev package.
WINDOWS_TEST_PACKAGES="g++-mingw-w64-x86-64 wine wine64 udev"
# The window for Windows: Debian's qt6-base source (apt-get source needs
# dpkg-source and patch) cross-built with Ninja, gettext's libintl from
# Debian's gettext source cross-built with make, then packed by CPack with
# nsis and zip, together with Qt's own catalogues (qt6-translations-l10n).
# Its test runs the installed window under Wine on an X display and drives
# it with xdotool; fonts-wine gives Wine the fonts that Windows has;
# Liberation Sans stands in for Arial, and Open Sans Extrabold, as heavy and
# nearly as tall, for Arial Black; imagemagick takes the screenshot.
WINDOWS_PACKAGES="g++-mingw-w64-x86-64 qt6-base-dev qt6-base-dev-tools qt6-translations-l10n cmake ninja-build dpkg-dev patch nsis zip unzip"
WINDOWS_WINDOW_TEST_PACKAGES="fonts-wine fonts-open-sans xdotool x11-utils imagemagick"
# dpkg-shlibdeps (dpkg-dev) computes the .deb's dependencies and CPack finds
# the binaries for it with file; rpmbuild is in rpm.
PACKAGE_PACKAGES="dpkg-dev file rpm"
# What packaging/check-packages.sh runs on the packages.
PACKAGE_CHECK_PACKAGES="lintian desktop-file-utils appstream"
OPTIONAL_PACKAGES="fonts-liberation2 libclang-rt-dev"

case "${1:-runtime}" in
    runtime) wanted="$RUNTIME_PACKAGES" ;;
    package) wanted="$RUNTIME_PACKAGES $PACKAGE_PACKAGES" ;;
    windows) wanted="$RUNTIME_PACKAGES $WINDOWS_PACKAGES" ;;
    test)    wanted="$RUNTIME_PACKAGES $TEST_PACKAGES $WINDOWS_TEST_PACKAGES $WINDOWS_PACKAGES $WINDOWS_WINDOW_TEST_PACKAGES $PACKAGE_PACKAGES $PACKAGE_CHECK_PACKAGES" ;;
    *) echo "usage: $0 runtime|package|windows|test" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: this is not a Debian-based system; install the equivalents of:" >&2
    echo "  $wanted" >&2
    echo "install-deps: carrying on in case they are already there." >&2
    exit 0
fi

missing=""
for pkg in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $pkg" ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO="sudo -n"
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
    SUDO="sudo"
else
    echo "install-deps: these packages are missing:$missing" >&2
    echo "install-deps: installing them needs root. Run as root, or with sudo:" >&2
    echo "  sudo apt-get install$missing" >&2
    exit 1
fi

echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# Packages that only make things nicer (metric-compatible fonts, a runtime
# that older releases ship inside another package) must not stop the build.
required=""
for pkg in $missing; do
    case " $OPTIONAL_PACKAGES " in
        *" $pkg "*) $SUDO apt-get install -y -qq --no-install-recommends "$pkg" >/dev/null 2>&1 \
                        || echo "install-deps: optional package $pkg is not available; going on" ;;
        *) required="$required $pkg" ;;
    esac
done
if [ -n "$required" ]; then
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -qq --no-install-recommends $required >/dev/null
fi

#!/usr/bin/env bash
# Builds the libintl that qorvanectl.exe looks its sentences up with:
# gettext's own runtime library, cross-compiled with mingw-w64 from Debian's
# gettext source (the version whose msgfmt builds the catalogues) into a
# cache outside the tree. Only the library is built (gettext-runtime/intl),
# none of gettext's programs.
#
#   build-libintl.sh [--cache DIR] [--jobs N]
#
# The result goes to DIR/libintl-<version>-mingw (DIR defaults to
# $QORVANE_CACHE_DIR, else ~/.cache/qorvane), with bin/libintl-8.dll,
# include/libintl.h, lib/libintl.dll.a and in share/doc/libintl its license
# and the version of its Debian source, and is built only once per
# gettext version and set of options; a later run finds it and prints its
# path. The source comes from the distribution's own repositories
# (debian-library.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/debian-library.sh"
host=x86_64-w64-mingw32

library_options "$@"

for tool in make apt-get dpkg-source "$host-gcc"; do
    command -v "$tool" >/dev/null \
        || fail "$tool is missing; packaging/install-deps.sh test installs what the Windows build needs"
done
version=$(dpkg-query -W -f='${source:Version}' gettext 2>/dev/null) \
    || fail "gettext is not installed; its msgfmt builds the catalogues this libintl reads"

# What the library is configured with.
#  - No iconv: the catalogues are UTF-8 and qorvanectl.exe writes UTF-8 to
#    the console itself, so the sentences must come back as the catalogue
#    holds them. With an iconv, libintl would convert them to the ANSI code
#    page, where Japanese or Russian has no letters; and mingw-w64 has no
#    iconv to link.
#  - Windows' own threads, so that the DLL needs no winpthreads beside it.
#  - No static library: qorvanectl.exe links the DLL, which a user may
#    replace with their own build (the LGPL's terms).
configure_options=(
    --host="$host"
    --enable-shared
    --disable-static
    --enable-threads=windows
    --without-libiconv-prefix
    am_cv_func_iconv=no
    --disable-java
    --disable-csharp
    --disable-c++
    --disable-libasprintf
    --disable-openmp
    --disable-dependency-tracking
)

# A change of this script builds it again too: that takes a minute.
fingerprint=$({
    echo "$version"
    "$host-gcc" --version | head -n 1
    cat "$here/build-libintl.sh" "$here/debian-library.sh"
} | sha256sum | cut -d' ' -f1)

library_cache libintl "$version" "$fingerprint" "libintl of gettext $version for mingw-w64"

debian_source gettext "$version"

# gettext-runtime's configure prepares the library (and, from gettext 0.22
# on, configures it as a package of its own in intl/); only intl/ is built.
runtime=$source_dir/gettext-runtime
[ -d "$runtime/intl" ] || fail "gettext $version has no gettext-runtime/intl"
# Debian's patches leave what they patch newer than the configure scripts
# and Makefiles that autotools made from it, and make would then want
# autotools to make them again. Debian's own build does that; none of its
# patches bears on libintl for Windows (they reorder the libraries libintl
# links, fix the Java build and the tools' tests), so the release's own
# configure scripts and Makefiles are used as they are.
find "$source_dir" -type f -exec touch -r "$runtime/configure" {} +
mkdir -p "$work/build"
echo "build-libintl: configuring (log: $work/configure.log)"
(cd "$work/build" && "$runtime/configure" --prefix="$prefix" "${configure_options[@]}") >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; fail "configuring gettext-runtime failed"; }
echo "build-libintl: building with $jobs jobs"
make -C "$work/build/intl" -j "$jobs" >"$work/build.log" 2>&1 \
    || { grep -B2 -A12 -m3 'error' "$work/build.log" >&2 || tail -n 40 "$work/build.log" >&2; fail "building libintl failed"; }
make -C "$work/build/intl" install >"$work/install.log" 2>&1 \
    || { tail -n 20 "$work/install.log" >&2; fail "installing libintl into $prefix failed"; }
[ -f "$prefix/include/libintl.h" ] && [ -f "$prefix/lib/libintl.dll.a" ] && ls "$prefix"/bin/libintl-*.dll >/dev/null 2>&1 \
    || fail "the build left no libintl.h, libintl.dll.a or libintl DLL in $prefix"

# Its license and the source it was built from, for the installer and the
# zip to carry beside the DLL.
mkdir -p "$prefix/share/doc/libintl"
cp "$runtime/intl/COPYING.LIB" "$prefix/share/doc/libintl/COPYING.LIB"
cp "$source_dir/debian/copyright" "$prefix/share/doc/libintl/copyright"
echo "$version" >"$prefix/share/doc/libintl/debian-source-version"

library_built "libintl of gettext $version for mingw-w64"

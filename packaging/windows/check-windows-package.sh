#!/usr/bin/env bash
# Checks the portable zip of the Windows build: it holds exactly the DLLs
# its programs load. Every DLL a binary in it imports is either in the zip
# or a part of Windows (an API set, or one that mingw-w64 has an import
# library for), every
# DLL at the top is imported by something, and the two plugins Qt loads by
# name are in windeployqt's places. It holds the catalogues of every
# language of po/LINGUAS, and of no other: qorvanectl's, the window's, and
# Qt's own where this machine has them to give; and qorvanectl's English
# one. The licenses of Qt and of gettext's libintl come with their offers
# of the source.
#
#   check-windows-package.sh qorvane-<version>-win64.zip
set -euo pipefail

zip=${1:?usage: $0 qorvane-VERSION-win64.zip}
here=$(cd "$(dirname "$0")" && pwd)
languages=$(grep -v '^#' "$here/../../po/LINGUAS")
qt_own_catalogues=/usr/share/qt6/translations
sysroot_lib=/usr/x86_64-w64-mingw32/lib
objdump=x86_64-w64-mingw32-objdump

fail() {
    echo "check-windows-package: FAIL: $*" >&2
    exit 1
}
command -v unzip >/dev/null || fail "unzip is missing; packaging/install-deps.sh windows installs it"
command -v "$objdump" >/dev/null || fail "$objdump is missing (binutils-mingw-w64-x86-64)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
top=$(find "$work" -mindepth 1 -maxdepth 1 -type d)
[ "$(echo "$top" | wc -l)" -eq 1 ] || fail "$zip does not hold exactly one folder"

lower() { tr '[:upper:]' '[:lower:]'; }
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | lower; }

for wanted in qorvane.exe qorvanectl.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
              libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
              licenses/Qt-LGPL-3.txt licenses/Qt-source-offer.txt licenses/Qorvane-GPL-3.txt \
              licenses/libintl-LGPL-2.1.txt licenses/libintl-source-offer.txt; do
    [ -f "$top/$wanted" ] || fail "$wanted is missing"
done
ls "$top"/styles/*.dll >/dev/null 2>&1 || fail "styles/ holds no style plugin"
ls "$top"/libintl-*.dll >/dev/null 2>&1 || fail "gettext's libintl DLL is missing"

shipped=$(cd "$top" && find . -maxdepth 1 -iname '*.dll' -printf '%f\n' | lower | sort)
imported=""
while IFS= read -r binary; do
    for dll in $(imports "$binary"); do
        imported="$imported $dll"
        echo "$shipped" | grep -qxF "$dll" && continue
        # Windows' API sets, which every Windows since 7 resolves itself.
        case "$dll" in api-ms-win-* | ext-ms-win-*) continue ;; esac
        [ -f "$sysroot_lib/lib${dll%.dll}.a" ] \
            || fail "${binary#"$top"/} imports $dll, which is neither in the zip nor a part of Windows"
    done
done < <(find "$top" -iname '*.exe' -o -iname '*.dll')

for dll in $shipped; do
    echo " $imported " | grep -q " $dll " || fail "$dll is in the zip but no program or plugin loads it"
done
# Plugins other than the two that Qt loads are dead weight.
extra=$(cd "$top" && find . -mindepth 2 -iname '*.dll' ! -path './platforms/qwindows.dll' ! -path './styles/*')
[ -z "$extra" ] || fail "plugins the programs never load: $extra"

# The catalogues, where the programs look for them: qorvanectl in
# share/locale beside it, the window and Qt in translations/ beside them.
for lang in $languages; do
    [ -f "$top/share/locale/$lang/LC_MESSAGES/qorvane.mo" ] || fail "qorvanectl's $lang catalogue is missing"
    [ -f "$top/translations/qorvane_$lang.qm" ] || fail "the window's $lang catalogue is missing"
    if [ -f "$qt_own_catalogues/qtbase_$lang.qm" ]; then
        [ -f "$top/translations/qtbase_$lang.qm" ] || fail "Qt's own $lang catalogue is missing"
    fi
done
# qorvanectl's English one ends a list of languages that names English first.
[ -f "$top/share/locale/en/LC_MESSAGES/qorvane.mo" ] || fail "qorvanectl's English catalogue is missing"
for catalogue in $(cd "$top" && find share/locale translations -type f 2>/dev/null); do
    case "$catalogue" in
        share/locale/en/LC_MESSAGES/qorvane.mo) continue ;;
        share/locale/*/LC_MESSAGES/qorvane.mo) lang=${catalogue#share/locale/}; lang=${lang%%/*} ;;
        translations/qorvane_*.qm | translations/qtbase_*.qm) lang=${catalogue#translations/*_}; lang=${lang%.qm} ;;
        *) fail "$catalogue is no catalogue the programs load" ;;
    esac
    echo "$languages" | grep -qxF "$lang" || fail "$catalogue is of a language po/LINGUAS does not list"
done
echo "check-windows-package: $(basename "$zip"): $(echo "$shipped" | wc -l) DLLs at the top, each one loaded; every import resolves;" \
    "the catalogues of $(echo "$languages" | wc -l) languages"

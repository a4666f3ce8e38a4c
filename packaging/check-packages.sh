#!/bin/sh
# Checks the .deb and the .rpm that `make package` built, without installing
# them: file lists, Debian metadata, lintian, that the binaries' libraries
# resolve, the desktop entry and AppStream metainfo, and what the maintainer
# scripts do.
#   packaging/check-packages.sh [build-dir]      (default: build-package)
# Needs dpkg-deb, lintian, rpm, desktop-file-validate, appstreamcli, file.
set -eu

build=${1:-build-package}
envfile="$build/qorvane-package.env"
if [ ! -f "$envfile" ]; then
    echo "check-packages: $envfile is missing; run 'make package' first" >&2
    exit 2
fi
QORVANE_VERSION=$(sed -n 's/^QORVANE_VERSION=//p' "$envfile")
QORVANE_PREFIX=$(sed -n 's/^QORVANE_PREFIX=//p' "$envfile")
QORVANE_HAS_QORVANECTL=$(sed -n 's/^QORVANE_HAS_QORVANECTL=//p' "$envfile")
QORVANE_LANGUAGES=$(sed -n 's/^QORVANE_LANGUAGES=//p' "$envfile")

deb="$build/qorvane_${QORVANE_VERSION}_$(dpkg --print-architecture).deb"
rpm="$build/qorvane-${QORVANE_VERSION}.$(uname -m).rpm"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if [ "$QORVANE_PREFIX" != "/usr" ]; then
    echo "check-packages: $build installs into $QORVANE_PREFIX; packages are built with the prefix /usr" >&2
    exit 1
fi
for f in "$deb" "$rpm"; do
    [ -f "$f" ] || { echo "check-packages: $f was not built" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM

# --- What both packages must hold -------------------------------------------
appid=io.github.qorvane.Qorvane
{
    echo /usr/bin/qorvane
    echo /usr/share/man/man1/qorvane.1.gz
    echo /usr/share/applications/$appid.desktop
    echo /usr/share/metainfo/$appid.metainfo.xml
    for size in 16 22 24 32 36 48 64; do
        echo /usr/share/icons/hicolor/${size}x${size}/apps/$appid.png
    done
    echo /usr/lib/udev/rules.d/70-qorvane.rules
    # The catalogues of qorvanectl and of the window, in every language of
    # po/LINGUAS.
    for lang in $QORVANE_LANGUAGES; do
        echo /usr/share/locale/$lang/LC_MESSAGES/qorvane.mo
        echo /usr/share/qorvane/translations/qorvane_$lang.qm
    done
    if [ "$QORVANE_HAS_QORVANECTL" = 1 ]; then
        echo /usr/bin/qorvanectl
        echo /usr/share/man/man1/qorvanectl.1.gz
        echo /usr/share/bash-completion/completions/qorvanectl
        echo /usr/share/zsh/vendor-completions/_qorvanectl
        echo /usr/share/fish/vendor_completions.d/qorvanectl.fish
    fi
} >"$tmp/common"
{ cat "$tmp/common"; echo /usr/share/doc/qorvane/copyright; echo /usr/share/doc/qorvane/changelog.gz; } >"$tmp/deb-expected"
{ cat "$tmp/common"; echo /usr/share/licenses/qorvane/LICENSE; } >"$tmp/rpm-expected"

# Every expected file is in the list, and nothing lies outside /usr (a rule
# in /etc would be a conffile the user owns; paths under /lib trip dpkg's
# handling of the merged /usr).
check_list() { # <package name> <expected> <listed paths>
    while read -r path; do
        grep -qxF "$path" "$3" || fail "$1 lacks $path"
    done <"$2"
    outside=$(grep -v -e '^/usr/' -e '^/usr$' -e '^/$' "$3" || true)
    [ -z "$outside" ] || fail "$1 installs outside /usr:" $outside
    return 0
}

# --- Debian package -----------------------------------------------------------
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed -e 's|^\./|/|' -e 's|/$||' -e 's|^$|/|' >"$tmp/deb-list"
check_list "$(basename "$deb")" "$tmp/deb-expected" "$tmp/deb-list"

field() { dpkg-deb --field "$deb" "$1"; }
# The package names of a relation field, one a line.
names() { field "$1" | tr ',|' '\n\n' | sed -e 's/^ *//' -e 's/[ (].*//'; }
[ "$(field Package)" = qorvane ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$QORVANE_VERSION" ] || fail "Version is '$(field Version)', the project is $QORVANE_VERSION"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)', not utils"
field Maintainer | grep -qE '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
# A synopsis and at least one line of long description.
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no long description"
# Dependencies come from dpkg-shlibdeps: the libraries the binaries link.
# Debian 13 renamed the libraries whose ABI holds a time_t (the 64-bit
# time_t transition): libqt6core6 is libqt6core6t64 there.
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libudev1 libstdc++6 libc6; do
    names Depends | grep -qxF -e "$dep" -e "${dep}t64" || fail "Depends lacks $dep: $(field Depends)"
done
for recommended in qt6-wayland qt6-translations-l10n; do
    names Recommends | grep -qxF "$recommended" || fail "Recommends lacks $recommended"
done

echo "check-packages: lintian $(basename "$deb")"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian reports errors or warnings (see above)"

root="$tmp/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"

# The binaries' libraries resolve on this system.
for bin in "$root"/usr/bin/*; do
    file -b "$bin" | grep -q '^ELF' || continue
    if ldd "$bin" >"$tmp/ldd" 2>&1; then
        grep 'not found' "$tmp/ldd" >&2 && fail "$(basename "$bin") needs libraries that are not found"
    else
        cat "$tmp/ldd" >&2
        fail "ldd failed on $(basename "$bin")"
    fi
done

# The changelog describes this version, the copyright file is machine-readable.
top=$(gzip -dc "$root/usr/share/doc/qorvane/changelog.gz" | sed -n '1s/^qorvane (\([^)]*\)).*/\1/p')
[ "$top" = "$QORVANE_VERSION" ] || fail "changelog's latest entry is '$top', the package is $QORVANE_VERSION"
head -n 1 "$root/usr/share/doc/qorvane/copyright" \
    | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$root/usr/share/doc/qorvane/copyright" || fail "copyright file names no GPL-3+ license"

# Desktop entry and metainfo as installed: no errors, warnings or hints;
# validate-tree also checks that the metainfo's launchable is in the tree.
desktop="$root/usr/share/applications/$appid.desktop"
if [ -f "$desktop" ]; then
    out=$(desktop-file-validate "$desktop" 2>&1) || true
    [ -z "$out" ] || { echo "$out" >&2; fail "desktop-file-validate complains"; }
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    ls "$root"/usr/share/icons/hicolor/*/apps/"$icon".png >/dev/null 2>&1 \
        || fail "the desktop entry's Icon=$icon is not among the package's hicolor icons"
fi
# One homepage: the package's field and the metainfo's URL (whose host
# and path match the application ID).
homepage=$(sed -n 's|.*<url type="homepage">\([^<]*\)</url>.*|\1|p' "$root/usr/share/metainfo/$appid.metainfo.xml")
[ -n "$homepage" ] || fail "the metainfo names no homepage"
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage is '$(field Homepage)', the metainfo says '$homepage'"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/$appid.metainfo.xml" | head -n 1)
[ "$release" = "$QORVANE_VERSION" ] || fail "the metainfo's latest release is '$release', the package is $QORVANE_VERSION"
# AppStream 1.0 (Debian 13) asks for the developer in <developer>, a tag
# that 0.16 (Debian 12) does not know yet and remarks on: that remark alone
# is accepted.
if out=$(appstreamcli validate-tree --no-net "$root" 2>&1); then
    if echo "$out" | grep -E '^ *[EWI]: ' | grep -qvE '^ *I: [^ ]+ unknown-tag developer$'; then
        echo "$out" >&2
        fail "appstreamcli validate-tree has remarks"
    fi
else
    echo "$out" >&2
    fail "appstreamcli validate-tree fails"
fi

# --- Maintainer scripts ---------------------------------------------------------
# Run with a udevadm on PATH that only records its calls and fails: the
# scripts must never fail, and must reach udev exactly when it is running
# here (its control socket exists) and the action calls for it.
mkdir "$tmp/bin"
cat >"$tmp/bin/udevadm" <<EOF
#!/bin/sh
echo "\$*" >>"$tmp/udevadm-calls"
exit 1
EOF
chmod +x "$tmp/bin/udevadm"
if [ -d /run/udev/control ] || [ -S /run/udev/control ]; then udev_running=1; else udev_running=0; fi

dpkg-deb --control "$deb" "$tmp/control"
rpm -qp --qf '%{POSTIN}' "$rpm" >"$tmp/rpm-post"
rpm -qp --qf '%{POSTUN}' "$rpm" >"$tmp/rpm-postun"

# script, argument, whether it applies the rules (reload + hidraw trigger)
while read -r script arg applies; do
    rm -f "$tmp/udevadm-calls"
    PATH="$tmp/bin:$PATH" sh "$tmp/$script" "$arg" </dev/null >"$tmp/script-out" 2>&1 \
        || { cat "$tmp/script-out" >&2; fail "$script $arg fails"; continue; }
    calls=$(cat "$tmp/udevadm-calls" 2>/dev/null || true)
    if [ "$applies" = yes ] && [ "$udev_running" = 1 ]; then
        echo "$calls" | grep -q '^control --reload' || fail "$script $arg does not reload the udev rules"
        echo "$calls" | grep -q '^trigger .*--subsystem-match=hidraw' || fail "$script $arg does not trigger hidraw devices"
    else
        [ -z "$calls" ] || fail "$script $arg calls udevadm ($calls) although it should not"
    fi
done <<EOF
control/postinst configure yes
control/postinst abort-upgrade no
control/postrm remove yes
control/postrm purge no
control/postrm upgrade no
rpm-post 1 yes
rpm-post 2 yes
rpm-postun 0 yes
rpm-postun 1 no
EOF

# --- RPM --------------------------------------------------------------------------
rpm -qlp "$rpm" | sed 's|/$||' >"$tmp/rpm-list"
check_list "$(basename "$rpm")" "$tmp/rpm-expected" "$tmp/rpm-list"
[ "$(rpm -qp --qf '%{NAME} %{VERSION}' "$rpm")" = "qorvane $QORVANE_VERSION" ] \
    || fail "RPM is $(rpm -qp --qf '%{NAME} %{VERSION}' "$rpm")"
rpm -qp --qf '%{DESCRIPTION}' "$rpm" | grep -q '^Qorvane configures' || fail "RPM description is not Qorvane's"
[ "$(rpm -qp --qf '%{PREFIXES}' "$rpm")" = "(none)" ] || fail "RPM is relocatable: $(rpm -qp --qf '%{PREFIXES}' "$rpm")"
[ "$(rpm -qp --qf '%{LICENSE}' "$rpm")" = GPL-3.0-or-later ] || fail "RPM license is $(rpm -qp --qf '%{LICENSE}' "$rpm")"
rpm -qpR "$rpm" | grep -q '^libQt6Widgets\.so\.6' || fail "RPM does not require libQt6Widgets.so.6"
# Directories it owns must be its own, not ones shared with the filesystem,
# hicolor-icon-theme or systemd packages.
rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" | awk '$1 ~ /^d/ { print $2 }' >"$tmp/rpm-dirs"
while read -r dir; do
    case "$dir" in
        */qorvane|*/qorvane/*) ;;
        *) fail "RPM claims the shared directory $dir" ;;
    esac
done <"$tmp/rpm-dirs"

if [ "$failures" -ne 0 ]; then
    echo "check-packages: $failures check(s) failed" >&2
    exit 1
fi
echo "check-packages: $(basename "$deb") and $(basename "$rpm") are fine"

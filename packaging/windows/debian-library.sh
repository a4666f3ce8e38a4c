# Sourced by the scripts that build a Windows library from Debian's own
# source into the cache (build-qt.sh, build-libintl.sh).
#
#   library_options ARGUMENTS...
#
# takes the arguments both scripts take, [--cache DIR] [--jobs N], into
# cache (by default $QORVANE_CACHE_DIR, else ~/.cache/qorvane) and jobs.
# fail MESSAGE ends the script with MESSAGE.
#
#   library_cache NAME VERSION FINGERPRINT WHAT
#
# The library goes to $cache/NAME-VERSION-mingw (prefix) and is built in
# $cache/NAME-VERSION-work (work). Where the stamp in prefix holds
# FINGERPRINT, what the options, the compiler and the patches make of that
# version, it is built: this says so (as WHAT), prints prefix and ends the
# script. Otherwise it clears both folders for a new build.
#
#   debian_source PACKAGE VERSION
#
# fetches source package PACKAGE at VERSION from the distribution's own
# repositories through a private apt configuration (deb-src lines made from
# the system's deb lines), so that nothing on the system changes and
# nothing lands in the tree, unpacks it in work and sets source_dir to it.
#
#   library_built WHAT
#
# stamps prefix as built, and removes work (the source and the build tree
# are not needed any more; on a failure they stay for a look at the logs).
# The last line it prints is prefix.

script=$(basename "$0" .sh)
cache=${QORVANE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/qorvane}
jobs=$(nproc 2>/dev/null || echo 2)

fail() {
    echo "$script: FAIL: $*" >&2
    exit 1
}

library_options() {
    while [ $# -gt 0 ]; do
        case "$1" in
            --cache) cache=$2; shift 2 ;;
            --jobs) jobs=$2; shift 2 ;;
            *) fail "unknown argument $1 (usage: $0 [--cache DIR] [--jobs N])" ;;
        esac
    done
}

library_cache() {
    local name=$1 version=$2
    library_fingerprint=$3
    mkdir -p "$cache"
    cache=$(realpath "$cache")
    prefix=$cache/$name-$version-mingw
    if [ "$(cat "$prefix/qorvane-build.stamp" 2>/dev/null)" = "$library_fingerprint" ]; then
        echo "$script: $4 is ready in $prefix"
        echo "$prefix"
        exit 0
    fi
    library_started=$(date +%s)
    work=$cache/$name-$version-work
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
}

library_built() {
    echo "$library_fingerprint" >"$prefix/qorvane-build.stamp"
    rm -rf "$work"
    echo "$script: $1 built in $(( $(date +%s) - library_started )) s into $prefix"
    echo "$prefix"
}

debian_source() {
    local package=$1 version=$2 file
    mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/sources.list.d"

    # The system's own repositories, as deb-src.
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$work/apt/sources.list"
    else
        : >"$work/apt/sources.list"
    fi
    for file in /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >"$work/apt/sources.list.d/$(basename "$file")"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$file" >"$work/apt/sources.list.d/$(basename "$file")"
    done
    local apt_private=(
        -o "Dir::Etc::SourceList=$work/apt/sources.list"
        -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
        -o "Dir::State::Lists=$work/apt/lists"
        -o "Dir::Cache::Archives=$work/apt/archives"
        -o "Dir::Cache::pkgcache="
        -o "Dir::Cache::srcpkgcache="
        -o "Debug::NoLocking=1"
        -o "APT::Sandbox::User=$(id -un)"
    )
    echo "$script: fetching the source of $package $version"
    timeout -k 10 600 apt-get -qq "${apt_private[@]}" update \
        || fail "apt-get update of the deb-src lists failed"
    (cd "$work" && timeout -k 10 1200 apt-get -qq "${apt_private[@]}" source "$package=$version" >/dev/null) \
        || fail "apt-get source $package=$version failed"
    source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d ! -name apt | head -n 1)
    [ -n "$source_dir" ] || fail "apt-get source left no source folder in $work"
}

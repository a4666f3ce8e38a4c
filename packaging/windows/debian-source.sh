# Sourced by the scripts that build a Windows library from Debian's own
# source (build-qt.sh, build-libintl.sh). The source comes from the
# distribution's own repositories through a private apt configuration
# (deb-src lines made from the system's deb lines), so nothing on the
# system is changed and nothing lands in the tree.
#
#   debian_source PACKAGE VERSION WORK
#
# unpacks source package PACKAGE at VERSION into a folder of WORK (which
# must be empty but for what this leaves there) and sets source_dir to it.
# The caller defines fail MESSAGE.

debian_source() {
    local package=$1 version=$2 work=$3 file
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
    echo "$(basename "$0" .sh): fetching the source of $package $version"
    timeout -k 10 600 apt-get -qq "${apt_private[@]}" update \
        || fail "apt-get update of the deb-src lists failed"
    (cd "$work" && timeout -k 10 1200 apt-get -qq "${apt_private[@]}" source "$package=$version" >/dev/null) \
        || fail "apt-get source $package=$version failed"
    source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d ! -name apt | head -n 1)
    [ -n "$source_dir" ] || fail "apt-get source left no source folder in $work"
}

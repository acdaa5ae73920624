# shellcheck shell=bash
# What the scripts share. Each script sources it first,
#   . "$(dirname "$0")/lib/common.sh"        (bench/: ../scripts/lib/common.sh)
# and is then in the repository's root, where every path starts.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck disable=SC2034 # for the scripts that source this
lib="$root/scripts/lib"
cd "$root" || exit 1

# How many compilers, and tests, run at once: one per core, or $JOBS.
jobs="${JOBS:-$(nproc)}"

# Ends the script with a message that starts with the script's name.
fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

# Debian's source packages of the libraries a build compiles itself:
# libsquish on every system (Debian's build decodes on OpenMP threads), and
# libdeflate for a cross build (Debian builds it for this machine only).
debian_sources=(libsquish libdeflate)

# Fetches the source packages into BUILD/debian-sources, once, with the
# machine's own Debian sources in a list of apt's own that leaves the
# system's untouched, and prints that folder:
#   fetch_debian_sources BUILD
fetch_debian_sources() {
    local sources package missing=() apt file
    mkdir -p "$1/debian-sources"
    sources="$(cd "$1/debian-sources" && pwd)"
    for package in "${debian_sources[@]}"; do
        [[ -d "$sources/$package" ]] || missing+=("$package")
    done
    if ((${#missing[@]})); then
        rm -rf "$sources/apt" "$sources/fetched"
        mkdir -p "$sources/apt/lists/partial" "$sources/apt/sources" "$sources/fetched"
        for file in /etc/apt/sources.list.d/*.sources; do
            if grep -q '^Types: deb$' "$file"; then
                sed 's/^Types: deb$/Types: deb-src/' "$file" >"$sources/apt/sources/${file##*/}"
            fi
        done
        apt=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$sources/apt/sources"
            -o Dir::State::Lists="$sources/apt/lists" -o APT::Sandbox::User=root -qq)
        apt-get "${apt[@]}" update >&2
        (cd "$sources/fetched" && apt-get "${apt[@]}" source "${missing[@]}" >&2)
        for package in "${missing[@]}"; do
            mv "$sources/fetched/$package"-*/ "$sources/$package"
        done
        rm -rf "$sources/apt" "$sources/fetched"
    fi
    echo "$sources"
}

# Configures the build folder BUILD for what the caller needs:
#   configure BUILD [OPTION...] [-- NEEDED...]
# A new folder gets the OPTIONs (its build type, its compilers) and the
# NEEDED ones; a folder configured before, perhaps for something else, keeps
# its options and is configured again with the NEEDED ones, if any, which
# also brings it up to date with the tree's CMake files. Either way it gets
# the Debian sources it compiles.
configure() {
    local build="$1" options=() sources
    shift
    while (($#)) && [[ "$1" != -- ]]; do
        options+=("$1")
        shift
    done
    (($#)) && shift
    sources="$(fetch_debian_sources "$build")"
    if [[ ! -f "$build/CMakeCache.txt" ]]; then
        cmake -S "$root" -B "$build" "${options[@]}" -DMORVANE_DEBIAN_SOURCES="$sources" "$@" >/dev/null
    elif (($#)) || ! grep -qx "MORVANE_DEBIAN_SOURCES:PATH=$sources" "$build/CMakeCache.txt"; then
        cmake -S "$root" -B "$build" -DMORVANE_DEBIAN_SOURCES="$sources" "$@" >/dev/null
    fi
}

# Configures BUILD as configure does, as a cross build for 64-bit Windows
# with mingw-w64; a new folder is a Release build:
#   configure_windows BUILD [OPTION...] [-- NEEDED...]
configure_windows() {
    local build="$1"
    shift
    configure "$build" --toolchain "$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release "$@"
}

# Builds the TARGETs of BUILD, or all of it, $jobs at a time:
#   build_targets BUILD [TARGET...]
build_targets() {
    local build="$1" targets=() target
    shift
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build "$build" -j "$jobs" "${targets[@]}"
}

# Runs a command every tenth of a second until it succeeds, for up to 30 s;
# fails if it never does.
wait_for() {
    local _
    for _ in $(seq 300); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# X windows, for the scripts that drive the window on a virtual X server
# (scripts/lib/on-virtual-display).

viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"
}

# Whether the window WINDOW is shown at WIDTH x HEIGHT:
#   mapped_at WINDOW WIDTH HEIGHT
mapped_at() {
    local info
    info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
    grep -q "Map State: IsViewable" <<<"$info" && grep -q "Width: $2\$" <<<"$info" && grep -q "Height: $3\$" <<<"$info"
}

# Prints the window's left and top on the screen.
place() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }'
}

# Fails unless WINDOW tells the window manager that it may be made neither
# smaller nor larger than WIDTH x HEIGHT, and offers none of the Motif
# functions in MASK (0x2 resize, 0x10 maximise):
#   check_fixed_size WINDOW WIDTH HEIGHT MASK
check_fixed_size() {
    local hints functions
    hints="$(xprop -id "$1" WM_NORMAL_HINTS _MOTIF_WM_HINTS)"
    grep -q "minimum size: $2 by $3" <<<"$hints" || fail "the window may be made smaller than $2x$3"
    grep -q "maximum size: $2 by $3" <<<"$hints" || fail "the window may be made larger than $2x$3"
    # The second field of the Motif hints holds the functions.
    functions="$(awk -F' = ' '/_MOTIF_WM_HINTS/ { split($2, f, ", "); print f[2] }' <<<"$hints")"
    (((functions & $4) == 0)) || fail "the window offers functions $(printf '0x%x' $((functions & $4))) (0x2 resize, 0x10 maximise)"
}

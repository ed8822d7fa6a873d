#!/usr/bin/env bash
# The libraries the Windows program links, cross-built for 64-bit Windows from Debian's own source
# packages into one static prefix: Qt (qtbase, the very release Debian's Linux Qt is), zlib and
# libxlsxwriter. Built once per machine and kept in a cache outside the checkout, under a name that
# is a hash of everything that goes into it, so that a change to any of it builds anew.
# Prints the prefix on standard output; progress goes to standard error.
# usage: scripts/windows-libraries.sh
# TIRVANE_CACHE: the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/tirvane); JOBS: parallel
# compile jobs (default: every core).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../cmake/mingw-w64.cmake
jobs=${JOBS:-$(nproc)}
cache=${TIRVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tirvane}

log() {
    echo "windows-libraries: $*" >&2
}

die() {
    log "$*"
    exit 1
}

# source_version PACKAGE: the version of the source package the candidate binary package is built
# from (a rebuild's +bN suffix is the binary's alone).
source_version() {
    apt-cache show --no-all-versions "$1" |
        awk '/^Source:/ && $3 {source = $3} /^Version:/ {binary = $2}
             END {gsub(/[()]/, "", source); print source ? source : binary}'
}

# The host tools (moc, rcc, uic) are Debian's, so the Windows Qt must be their very release.
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev) ||
    die "qt6-base-dev is missing: run scripts/install-deps.sh test"
zlib_version=$(source_version zlib1g-dev)
xlsxwriter_version=$(source_version libxlsxwriter-dev)
if [ -z "$zlib_version" ] || [ -z "$xlsxwriter_version" ]; then
    die "the apt configuration knows no zlib1g-dev or libxlsxwriter-dev"
fi
host_cmake=$(qtpaths6 --query QT_INSTALL_LIBS)/cmake

# What a Widgets program and its record tests (Qt Test, run under Wine) need and no more. Debian's +dfsg tarball lacks the wintab headers the
# tablet support includes; OpenGL is turned off as an input (the feature itself is needed by the
# Windows platform plugin's sources); without Direct2D, DirectWrite 3 leaves a font database
# unlinked, and GDI's renders Cyrillic.
qt_options=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_tabletevent=OFF -DINPUT_opengl=no -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_freetype=OFF -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_harfbuzz=OFF
)

key=$({
    echo "qt6-base $qt_version zlib $zlib_version libxlsxwriter $xlsxwriter_version"
    x86_64-w64-mingw32-g++-posix --version | head -n 1
    dpkg-query -W -f='${Version}\n' mingw-w64-x86-64-dev
    cmake --version | head -n 1
    cat "$toolchain" "$0"
} | sha256sum | cut -c 1-16)
prefix=$cache/windows-$key

# The deb-src twins of the machine's own deb entries, one per line, so that apt fetches sources
# without a change to the machine's configuration.
source_entries() {
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        awk '
            function flush(   n, m, i, j, u, s, options) {
                if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no") {
                    options = signed == "" ? "" : "[signed-by=" signed "] "
                    n = split(uris, u, /[ \t]+/)
                    m = split(suites, s, /[ \t]+/)
                    for (i = 1; i <= n; i++)
                        for (j = 1; j <= m; j++)
                            if (u[i] != "" && s[j] != "")
                                print "deb-src " options u[i] " " s[j] " " components
                }
                types = uris = suites = components = signed = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                field = tolower($1)
                sub(/:$/, "", field)
                value = $0
                sub(/^[^:]*:[ \t]*/, "", value)
                if (field == "types") types = value
                else if (field == "uris") uris = value
                else if (field == "suites") suites = value
                else if (field == "components") components = value
                else if (field == "signed-by") signed = value
                else if (field == "enabled") enabled = tolower(value)
            }
            END { flush() }
        ' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -e "$file" ]; then
            sed -n 's/^[ \t]*deb[ \t]\+/deb-src /p' "$file"
        fi
    done
}

# fetch_sources PACKAGE=VERSION...: each one's upstream tarball unpacked into $work/src/PACKAGE,
# checked by apt against the signed archive index. Where that version cannot be had (a mirror may
# list a security update whose files it does not serve), another one the index lists.
fetch_sources() {
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/download"
    source_entries >"$work/apt/sources.list"
    [ -s "$work/apt/sources.list" ] || die "no deb entries in the apt configuration to take sources from"
    local config=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
    # Root's downloads would otherwise go to the _apt user, who may not write here.
    [ "$(id -u)" -ne 0 ] || config+=(-o APT::Sandbox::User=root)
    apt-get -qq "${config[@]}" update
    local wanted name version
    for wanted in "$@"; do
        name=${wanted%%=*}
        for version in ${wanted#*=} $(apt-cache "${config[@]}" showsrc --only-source "$name" |
            sed -n 's/^Version: //p' | sort -u -r -V); do
            if (cd "$work/download" &&
                apt-get -qq "${config[@]}" source --download-only "$name=$version" 2>"$work/fetch.log"); then
                [ "$wanted" = "$name=$version" ] || log "$wanted is not to be had; using $version"
                break
            fi
            version=""
        done
        [ -n "$version" ] || { cat "$work/fetch.log" >&2; die "no sources of $name to be had"; }
        mkdir -p "$work/src/$name"
        tar -xf "$work/download/${name}_"*.orig.tar.* -C "$work/src/$name" --strip-components=1
    done
}

# run_logged NAME COMMAND...: the command's output in $work/NAME.log, shown when it fails.
run_logged() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 || {
        grep -B 5 -A 20 -m 5 -E 'error|Error' "$work/$name.log" >&2 || tail -n 50 "$work/$name.log" >&2
        die "$name failed; the whole log: $work/$name.log"
    }
}

# Configured for the prefix's final place and installed below $stage, so that the finished prefix
# moves into place with one rename.
cmake_build() {
    local name=$1
    shift
    run_logged "$name-configure" cmake -S "$work/src/$name" -B "$work/build/$name" -G Ninja -Wno-dev \
        "-DCMAKE_TOOLCHAIN_FILE=$toolchain" "-DCMAKE_INSTALL_PREFIX=$prefix" \
        "-DCMAKE_PREFIX_PATH=$prefix" "$@"
    run_logged "$name-build" cmake --build "$work/build/$name" --parallel "$jobs"
    DESTDIR=$stage run_logged "$name-install" cmake --install "$work/build/$name"
}

build_libraries() {
    log "building Qt $qt_version, zlib $zlib_version and libxlsxwriter $xlsxwriter_version for Windows ($jobs jobs)"
    fetch_sources "qt6-base=$qt_version" "zlib=$zlib_version" "libxlsxwriter=$xlsxwriter_version"

    # zlib builds in its source folder; --static: the library alone, which is what finders pick.
    local mingw=x86_64-w64-mingw32
    (cd "$work/src/zlib" &&
        CHOST=$mingw CC=$mingw-gcc-posix AR=$mingw-gcc-ar-posix RANLIB=$mingw-gcc-ranlib-posix \
            run_logged zlib-configure ./configure --static "--prefix=$prefix" &&
        run_logged zlib-build make -j "$jobs" libz.a &&
        run_logged zlib-install make install "DESTDIR=$stage")

    cmake_build libxlsxwriter -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
        "-DZLIB_INCLUDE_DIR=$stage$prefix/include" "-DZLIB_LIBRARY=$stage$prefix/lib/libz.a"

    cmake_build qt6-base -DQT_HOST_PATH=/usr "-DQT_HOST_PATH_CMAKE_DIR=$host_cmake" "${qt_options[@]}"
    mv "$stage$prefix" "$prefix"
}

mkdir -p "$cache"
# One build per prefix at a time; a second run waits for the first and then uses its prefix.
exec 9>"$prefix.lock"
flock 9
if [ -d "$prefix" ]; then
    log "from the cache: $prefix"
else
    # What an interrupted build left (the lock is ours, so nobody is using it).
    rm -rf "$prefix".work.*
    work=$(mktemp -d "$prefix.work.XXXXXX")
    stage=$work/stage
    build_libraries
    # The build trees are 1.6 GB; the prefix a tenth of that. A failed build's stay for its logs
    # until the next run.
    rm -rf "$work"
    log "built: $prefix"
fi
echo "$prefix"

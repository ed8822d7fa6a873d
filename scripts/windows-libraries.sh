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
# shellcheck source=windows-sources.sh
source "$here/windows-sources.sh"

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
    cat "$toolchain" "$0" "$here/windows-sources.sh"
} | sha256sum | cut -c 1-16)
prefix=$cache/windows-$key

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

# The build trees, 1.6 GB, are removed; the prefix is a tenth of that.
cached_build build_libraries

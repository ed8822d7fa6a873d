#!/usr/bin/env bash
# Builds the Windows installer and portable zip on Debian 12: the station and the desk, warnings
# as errors, against the libraries scripts/windows-libraries.sh, scripts/windows-readstat.sh,
# scripts/windows-libpq.sh and scripts/windows-espeak.sh cross-build (once per machine, cached).
# usage: scripts/windows-build.sh [BUILD_DIR]      (default: build-windows in the checkout)
# Leaves BUILD_DIR/Tirvane-<version>-win64.exe and .zip, and the record's tests that run under
# Wine (tst_*.exe). JOBS: parallel compile jobs (default: every core); TIRVANE_CACHE: see
# windows-libraries.sh. TIRVANE_SIGN_PKCS12 (with TIRVANE_SIGN_PASSWORD_FILE,
# TIRVANE_SIGN_TIMESTAMP): the certificate that signs the programs, the uninstaller and the
# installer (windows-sign.sh); unsigned without it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
jobs=${JOBS:-$(nproc)}

libraries=$("$root/scripts/windows-libraries.sh")
readstat=$("$root/scripts/windows-readstat.sh")
libpq=$("$root/scripts/windows-libpq.sh")
espeak=$("$root/scripts/windows-espeak.sh")
prefix="$libraries;$readstat;$libpq;$espeak"
# Paths found in another prefix stay in CMake's cache: a new prefix starts a new configuration.
if [ "$(cat "$build/libraries" 2>/dev/null)" != "$prefix" ]; then
    rm -f "$build/CMakeCache.txt"
fi
mkdir -p "$build"
echo "$prefix" >"$build/libraries"

echo "windows-build: building the program in $build"
cmake -S "$root" -B "$build" -G Ninja -Wno-dev "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64.cmake" \
    "-DCMAKE_PREFIX_PATH=$prefix" -DQT_HOST_PATH=/usr \
    "-DQT_HOST_PATH_CMAKE_DIR=$(qtpaths6 --query QT_INSTALL_LIBS)/cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTIRVANE_BUILD_TESTS=ON \
    "-DTIRVANE_QT_TRANSLATIONS=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS)" >/dev/null
cmake --build "$build" --parallel "$jobs"
(cd "$build" && cpack)

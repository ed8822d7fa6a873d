#!/usr/bin/env bash
# libpq, with which the Windows program reaches the lab's PostgreSQL store, and the OpenSSL it
# speaks TLS with, cross-built for 64-bit Windows from Debian's source packages (the very releases
# the Linux program links) into a static prefix of its own. The prefix is named by a hash of its
# own inputs, apart from the one of windows-libraries.sh, so that a change here builds no Qt again.
# Only the client library is built, and of OpenSSL only its libraries.
# Prints the prefix on standard output; progress goes to standard error.
# usage: scripts/windows-libpq.sh
# TIRVANE_CACHE: the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/tirvane); JOBS: parallel
# compile jobs (default: every core).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-$(nproc)}
# shellcheck source=windows-sources.sh
source "$here/windows-sources.sh"
# shellcheck source=windows-prefix-key.sh
source "$here/windows-prefix-key.sh"

postgresql=$(source_version libpq-dev)
openssl=$(source_version libssl-dev)
if [ -z "$postgresql" ] || [ -z "$openssl" ]; then
    die "the apt configuration knows no libpq-dev or libssl-dev"
fi
# The source package is named by the server's major release.
postgresql_package=postgresql-${postgresql%%.*}

key=$(prefix_key "$postgresql_package $postgresql openssl $openssl")
prefix=$cache/windows-libpq-$key

# The system libraries a program linking these static ones needs too, in link order.
system_libraries=(secur32 shell32 ws2_32 gdi32 crypt32 user32 advapi32)

# Where the libraries look for their configuration on the station: places only an administrator
# may write to, as OpenSSL's own Windows builds have them. Left to the prefix, they would be this
# machine's paths, which on Windows any user could create on the drive, and so hand the program
# a configuration of their own (an OpenSSL engine to load, a lab's service pointed elsewhere).
openssl_places=("OPENSSLDIR=C:/Program Files/Common Files/SSL"
    "ENGINESDIR=C:/Program Files/OpenSSL/lib/engines-3"
    "MODULESDIR=C:/Program Files/OpenSSL/lib/ossl-modules")
libpq_sysconfdir="C:/Program Files/Common Files/postgresql"

build_openssl() {
    # no-shared: the static libraries alone; no-module and no-legacy: nothing loaded at run time.
    (cd "$work/src/openssl" &&
        CC=$mingw-gcc-posix AR=$mingw-gcc-ar-posix RANLIB=$mingw-gcc-ranlib-posix RC=$mingw-windres \
            run_logged openssl-configure ./Configure mingw64 no-shared no-module no-legacy no-tests \
            "--prefix=$prefix" --libdir=lib &&
        run_logged openssl-build make -j "$jobs" build_libs "${openssl_places[@]}" &&
        run_logged openssl-install make install_dev "DESTDIR=$stage")
}

build_libpq() {
    local source=$work/src/$postgresql_package
    # The server's parts are not built, so their optional libraries are not asked for.
    (cd "$source" &&
        CC=$mingw-gcc-posix AR=$mingw-gcc-ar-posix RANLIB=$mingw-gcc-ranlib-posix \
            CPPFLAGS="-I$stage$prefix/include" LDFLAGS="-L$stage$prefix/lib" \
            LIBS="${system_libraries[*]/#/-l}" \
            run_logged postgresql-configure ./configure "--host=$mingw" "--prefix=$prefix" \
            --with-ssl=openssl --without-readline --without-zlib --without-icu --without-lz4 \
            --without-zstd "--sysconfdir=$libpq_sysconfdir" &&
        run_logged libpq-build make -j "$jobs" -C src/interfaces/libpq)
    # On Windows the library's makefile makes a DLL and its import library; the same objects,
    # with the parts of libpgcommon and libpgport that the DLL took in, are archived for a
    # static link instead.
    local objects=()
    mapfile -t objects < <(find "$source/src/interfaces/libpq" -maxdepth 1 -name '*.o' | sort)
    [ ${#objects[@]} -gt 0 ] || die "no objects of libpq were built"
    mkdir -p "$work/common" "$work/port"
    (cd "$work/common" && $mingw-gcc-ar-posix x "$source/src/common/libpgcommon_shlib.a")
    (cd "$work/port" && $mingw-gcc-ar-posix x "$source/src/port/libpgport_shlib.a")
    objects+=("$work"/common/*.o "$work"/port/*.o)
    run_logged libpq-archive $mingw-gcc-ar-posix rcs "$stage$prefix/lib/libpq.a" "${objects[@]}"
    # A member of the same name as another would have replaced it.
    [ "$($mingw-gcc-ar-posix t "$stage$prefix/lib/libpq.a" | wc -l)" = ${#objects[@]} ] ||
        die "two of libpq's objects have the same name"
    # libpq brings a small pthread emulation of its own for Windows under the standard names,
    # which the C++ runtime's winpthreads defines too: libpq's own get names of its own.
    $mingw-nm --defined-only -g "$stage$prefix/lib/libpq.a" |
        awk '$3 ~ /^pthread_/ {print $3, "pq_" $3}' | sort -u >"$work/pthread.symbols"
    [ -s "$work/pthread.symbols" ] || die "libpq defines no pthread functions of its own"
    run_logged libpq-rename $mingw-objcopy "--redefine-syms=$work/pthread.symbols" \
        "$stage$prefix/lib/libpq.a"
    mkdir -p "$stage$prefix/include"
    cp "$source/src/interfaces/libpq/libpq-fe.h" "$source/src/include/postgres_ext.h" \
        "$source/src/include/pg_config_ext.h" "$stage$prefix/include/"
}

build_all() {
    log "building libpq $postgresql and OpenSSL $openssl for Windows ($jobs jobs)"
    fetch_sources "$postgresql_package=$postgresql" "openssl=$openssl"
    build_openssl
    build_libpq
    # What a program links: CMake's imported target, one place for the order of the libraries.
    mkdir -p "$stage$prefix/lib/cmake/TirvanePq"
    local libraries
    libraries=$(IFS=';' && echo "${system_libraries[*]}")
    cat >"$stage$prefix/lib/cmake/TirvanePq/TirvanePqConfig.cmake" <<CONFIG
# libpq $postgresql with OpenSSL $openssl, static, for 64-bit Windows.
get_filename_component(prefix "\${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
add_library(TirvanePq::pq INTERFACE IMPORTED)
set_target_properties(TirvanePq::pq PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "\${prefix}/include"
    INTERFACE_LINK_LIBRARIES "\${prefix}/lib/libpq.a;\${prefix}/lib/libssl.a;\${prefix}/lib/libcrypto.a;$libraries")
# Their licences, which go with the program that has them linked in.
set(TirvanePq_LICENSE_POSTGRESQL "\${prefix}/LICENSE.postgresql")
set(TirvanePq_LICENSE_OPENSSL "\${prefix}/LICENSE.openssl")
CONFIG
    cp "$work/src/$postgresql_package/COPYRIGHT" "$stage$prefix/LICENSE.postgresql"
    cp "$work/src/openssl/LICENSE.txt" "$stage$prefix/LICENSE.openssl"
    mv "$stage$prefix" "$prefix"
}

cached_build build_all

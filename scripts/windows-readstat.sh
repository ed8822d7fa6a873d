#!/usr/bin/env bash
# ReadStat, with which the Windows program writes SPSS files, cross-built for 64-bit Windows from
# Debian's source package into a static prefix of its own. The prefix is named by a hash of its own
# inputs, apart from the one of windows-libraries.sh, so that a change here builds no Qt again.
# Only what writes .sav files is built: its readers need iconv, which mingw lacks, and the writers
# write text as they are given it (UTF-8).
# Prints the prefix on standard output; progress goes to standard error.
# usage: scripts/windows-readstat.sh
# TIRVANE_CACHE: the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/tirvane).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=windows-sources.sh
source "$here/windows-sources.sh"
# shellcheck source=windows-prefix-key.sh
source "$here/windows-prefix-key.sh"

# The release Linux links; where the mirror no longer serves its sources, the next Debian
# release's package of it (the writer's interface is the same).
version=$(source_version libreadstat-dev)
[ -n "$version" ] || die "the apt configuration knows no libreadstat-dev"
later_suites=trixie

# The library's writer for .sav files and what it needs, as its Makefile.am lists them.
sources=(readstat_bits readstat_convert readstat_error readstat_malloc readstat_value
    readstat_variable readstat_writer CKHashTable spss/readstat_sav_write spss/readstat_sav_compress
    spss/readstat_spss spss/readstat_spss_parse)

key=$(prefix_key "readstat $version later $later_suites ${sources[*]}")
prefix=$cache/windows-readstat-$key

build_readstat() {
    log "building ReadStat $version's SPSS writer for Windows"
    fetch_sources "readstat=$version"
    # iconv's interface for the sources that name it; every conversion fails, and nothing built
    # here converts.
    mkdir -p "$work/stub" "$work/objects" "$stage$prefix/include" "$stage$prefix/lib"
    cat >"$work/stub/iconv.h" <<'HEADER'
#pragma once
#include <errno.h>
#include <stddef.h>
typedef void *iconv_t;
static inline iconv_t iconv_open(const char *to, const char *from)
{
    (void)to;
    (void)from;
    errno = EINVAL;
    return (iconv_t)-1;
}
static inline size_t iconv(iconv_t cd, char **in, size_t *inLeft, char **out, size_t *outLeft)
{
    (void)cd;
    (void)in;
    (void)inLeft;
    (void)out;
    (void)outLeft;
    errno = EILSEQ;
    return (size_t)-1;
}
static inline int iconv_close(iconv_t cd)
{
    (void)cd;
    return 0;
}
HEADER
    local source objects=()
    for source in "${sources[@]}"; do
        objects+=("$work/objects/${source//\//_}.o")
        run_logged "compile-${source//\//_}" $mingw-gcc-posix -O2 -I "$work/stub" \
            -c "$work/src/readstat/src/$source.c" -o "${objects[-1]}"
    done
    run_logged archive $mingw-gcc-ar-posix rcs "$stage$prefix/lib/libreadstat.a" "${objects[@]}"
    cp "$work/src/readstat/src/readstat.h" "$stage$prefix/include/"
    cp "$work/src/readstat/LICENSE" "$stage$prefix/LICENSE.readstat"
    mv "$stage$prefix" "$prefix"
}

cached_build build_readstat

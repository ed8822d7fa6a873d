#!/usr/bin/env bash
# espeak-ng, with which the Windows program reads aloud, cross-built for 64-bit Windows from
# Debian's source package (the very release the Linux program links, with Debian's patches) into
# a static prefix of its own, beside the data of its Russian voice. The prefix is named by a hash
# of its own inputs, apart from the one of windows-libraries.sh, so that a change here builds no
# Qt again. The library synthesizes into memory only: no audio output (pcaudiolib), no MBROLA
# voices, no asynchronous mode. The data is compiled from the same sources by the same engine
# built for this machine, as the package's own build does: the phonemes, the Russian dictionary
# with its extended word list, and the English one, in which the Russian voice reads words in
# Latin letters ("Enter", "F1"), as Debian's espeak-ng-data has them.
# Prints the prefix on standard output; progress goes to standard error.
# usage: scripts/windows-espeak.sh
# TIRVANE_CACHE: the cache folder (default ${XDG_CACHE_HOME:-~/.cache}/tirvane).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=windows-sources.sh
source "$here/windows-sources.sh"
# shellcheck source=windows-prefix-key.sh
source "$here/windows-prefix-key.sh"

version=$(source_version libespeak-ng-dev)
[ -n "$version" ] || die "the apt configuration knows no libespeak-ng-dev"

# The library as its Makefile.am lists it, with the Klatt voices Debian builds too.
sources=(ucd-tools/src/case ucd-tools/src/categories ucd-tools/src/ctype ucd-tools/src/proplist
    ucd-tools/src/scripts ucd-tools/src/tostring)
for source in compiledata compiledict compilembrola dictionary encoding error espeak_api ieee80 \
    intonation mnemonics numbers readclause phoneme phonemelist setlengths soundicon spect speech \
    ssml synthdata synthesize synth_mbrola translate tr_languages voices wavegen klatt; do
    sources+=("libespeak-ng/$source")
done

# The data is compiled by the engine built for this machine: its compiler too.
key=$(prefix_key "espeak-ng $version ${sources[*]}" "$(gcc --version | head -n 1)")
prefix=$cache/windows-espeak-$key

# compile_engine OBJECTS CC CONFIG_DIR [SOURCE...]: with the config.h in CONFIG_DIR,
# the sources compiled into OBJECTS/, a file each.
compile_engine() {
    local objects=$1 cc=$2 config_dir=$3 source
    shift 3
    local src=$work/src/espeak-ng/src
    mkdir -p "$objects"
    for source in "$@"; do
        run_logged "$(basename "$objects")-${source//\//_}" "$cc" -O2 -std=gnu99 -I "$config_dir" \
            -DINCLUDE_KLATT '-DPATH_ESPEAK_DATA="espeak-ng-data"' -I "$src/include" \
            -I "$src/include/compat" -I "$src/ucd-tools/src/include" -I "$src/libespeak-ng" \
            -c "$src/$source.c" -o "$objects/${source//\//_}.o"
    done
}

build_espeak() {
    log "building espeak-ng $version for Windows, with its Russian voice"
    fetch_sources "espeak-ng=$version"
    local src=$work/src/espeak-ng patch
    # Debian's patches, its security fixes among them, in the order of their series.
    tar -xf "$(compgen -G "$work/download/espeak-ng_*.debian.tar.*")" -C "$work"
    while read -r patch; do
        [ -z "$patch" ] || [ "${patch:0:1}" = "#" ] ||
            run_logged "patch-${patch//\//_}" patch -d "$src" -p1 -i "$work/debian/patches/$patch"
    done <"$work/debian/patches/series"
    # Linked statically: no DLL's import or export in the interface.
    sed -i 's/__declspec(dll\(im\|ex\)port)//' "$src/src/include/espeak-ng/speak_lib.h" \
        "$src/src/include/espeak-ng/espeak_ng.h"
    grep -q declspec "$src"/src/include/espeak-ng/*.h && die "espeak-ng's headers still name a DLL"

    # What configure would have found, for Windows and for this machine.
    mkdir -p "$work/config-windows" "$work/config-native"
    printf '#define PACKAGE_VERSION "%s"\n' "${version%%+*}" >"$work/config-windows/config.h"
    printf '#define PACKAGE_VERSION "%s"\n#define HAVE_ENDIAN_H 1\n#define HAVE_GETOPT_H 1\n#define HAVE_GETOPT_LONG 1\n#define HAVE_MKSTEMP 1\n' \
        "${version%%+*}" >"$work/config-native/config.h"
    compile_engine "$work/windows" $mingw-gcc-posix "$work/config-windows" "${sources[@]}"
    mkdir -p "$stage$prefix/lib" "$stage$prefix/include/espeak-ng"
    run_logged archive $mingw-gcc-ar-posix rcs "$stage$prefix/lib/libespeak-ng.a" "$work"/windows/*.o
    cp "$src"/src/include/espeak-ng/{speak_lib,espeak_ng,encoding}.h "$stage$prefix/include/espeak-ng/"

    # The data, made by the engine itself: compiled for this machine with its command line.
    compile_engine "$work/native" gcc "$work/config-native" "${sources[@]}" espeak-ng
    run_logged native-link gcc "$work"/native/*.o -lm -o "$work/espeak-ng"
    (cd "$src" && ESPEAK_DATA_PATH=$src run_logged intonations "$work/espeak-ng" --compile-intonations &&
        ESPEAK_DATA_PATH=$src run_logged phonemes "$work/espeak-ng" --compile-phonemes)
    cp "$src/dictsource/extra/ru_listx" "$src/dictsource/"
    local language
    for language in ru en; do
        (cd "$src/dictsource" &&
            ESPEAK_DATA_PATH=$src run_logged "dictionary-$language" "$work/espeak-ng" --compile=$language)
    done
    local data=$stage$prefix/espeak-ng-data file
    mkdir -p "$data"
    for file in phontab phonindex phondata intonations ru_dict en_dict; do
        [ -s "$src/espeak-ng-data/$file" ] || die "the data lacks $file"
        cp "$src/espeak-ng-data/$file" "$data/"
    done
    # The voices' definitions: the engine lists them all to find one by name.
    cp -r "$src/espeak-ng-data/lang" "$src/espeak-ng-data/voices" "$data/"
    [ -f "$data/lang/zle/ru" ] || die "the data has no Russian voice"

    cp "$src/COPYING" "$stage$prefix/LICENSE.espeak-ng"
    cp "$work/debian/copyright" "$stage$prefix/COPYRIGHT.espeak-ng"
    mkdir -p "$stage$prefix/lib/cmake/TirvaneEspeak"
    cat >"$stage$prefix/lib/cmake/TirvaneEspeak/TirvaneEspeakConfig.cmake" <<CONFIG
# espeak-ng $version, static, for 64-bit Windows, and the data of its Russian voice.
get_filename_component(prefix "\${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
add_library(TirvaneEspeak::espeak INTERFACE IMPORTED)
set_target_properties(TirvaneEspeak::espeak PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "\${prefix}/include"
    INTERFACE_LINK_LIBRARIES "\${prefix}/lib/libespeak-ng.a")
# The folder espeak-ng-data, which goes beside the program.
set(TirvaneEspeak_DATA "\${prefix}/espeak-ng-data")
# Its licence and its authors, which go with the program that has it linked in.
set(TirvaneEspeak_LICENSE "\${prefix}/LICENSE.espeak-ng")
set(TirvaneEspeak_COPYRIGHT "\${prefix}/COPYRIGHT.espeak-ng")
CONFIG
    mv "$stage$prefix" "$prefix"
}

cached_build build_espeak

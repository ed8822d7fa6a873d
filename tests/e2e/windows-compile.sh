#!/usr/bin/env bash
# Compiles the Windows program's C++ sources with mingw-w64 (syntax only, all at once) and its
# resource script with windres, and reports every file that fails.
# usage: windows-compile.sh CXX WINDRES RC RC_INCLUDE_DIR OUT_DIR FLAGS... -- SOURCES...
set -uo pipefail

cxx=$1 windres=$2 rc=$3 rc_include=$4 out=$5
shift 5
flags=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    flags+=("$1")
    shift
done
shift
mkdir -p "$out"

pids=()
for source in "$@"; do
    log="$out/$(basename "$source").log"
    "$cxx" "${flags[@]}" -fsyntax-only "$source" >"$log" 2>&1 &
    pids+=($!)
done
"$windres" -I "$rc_include" "$rc" -O coff -o "$out/resources.o" >"$out/resources.log" 2>&1 &
rc_pid=$!

failed=0
i=0
for source in "$@"; do
    if ! wait "${pids[$i]}"; then
        echo "FAILED: $source" >&2
        cat "$out/$(basename "$source").log" >&2
        failed=1
    fi
    i=$((i + 1))
done
if ! wait "$rc_pid"; then
    echo "FAILED: $rc" >&2
    cat "$out/resources.log" >&2
    failed=1
fi
[ "$failed" -eq 0 ] && echo "compiled for Windows: $# sources and $(basename "$rc")"
exit "$failed"

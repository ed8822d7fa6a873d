#!/usr/bin/env bash
# The record's tests that need no X server (the atomic file, the results file and resuming, the
# CSV), built for Windows, run under Wine: the Windows file code tested on its own, not only
# through the program.
# The environment names the folder of the test programs (TESTS) and a folder for the run (WORK),
# which keeps the Wine prefix between runs and each test's output.
set -euo pipefail

export WINEPREFIX=$WORK/prefix WINEDEBUG=-all
# Nothing to fetch Mono or Gecko from, and nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "no $wine: run scripts/install-deps.sh test" >&2; exit 1; }
# Every process of the prefix ends with the test, however it ends.
trap 'timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
mkdir -p "$WORK"
if [ ! -e "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    timeout 120 "$wine" wineboot --init >/dev/null 2>&1
fi

failed=0
for name in tst_atomicfile tst_resultsfile tst_resuming tst_resultscsv; do
    output=$WORK/$name.txt
    rm -f "$output"
    status=0
    # Qt Test writes its log to a file: a Windows program's standard output does not reach here.
    timeout 300 "$wine" "$TESTS/$name.exe" -o "Z:${output//\//\\},txt" || status=$?
    [ -f "$output" ] && cat "$output"
    if [ "$status" -ne 0 ]; then
        echo "FAIL: $name exited with status $status under Wine" >&2
        failed=1
    fi
done
exit "$failed"

#!/usr/bin/env bash
# Reading aloud in the Windows program, under Wine: the voice's test program synthesizes
# statements into memory with the data beside it; then the program from the zip examines with
# --read-aloud, its waveOut output going through Wine's PulseAudio driver to a sound server of the
# test's own whose only output is a null sink, and the record holds how long statements 1 and 2
# were spoken; then the same with no sound server, where Wine finds no audio device, the
# operator is told before the test and the statements are shown silently. Runs on an X server
# of its own (with-xvfb.sh), without Wine's desktop. The environment names the program's folder
# (PROGRAM_DIR), the folder of the test programs (TESTS) and a folder for the run (WORK), which
# keeps the Wine prefix between runs.
# Places on the screen are words to split; PROGRAM_DIR and TESTS come from the environment:
# shellcheck disable=SC2086,SC2046,SC2153
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=program-lib.sh
source "$(dirname "$0")/program-lib.sh"

# Right of the answer buttons, above "Enter - Переход": empty but for the notice's box and button.
readonly NOTICE_CORNER="760 596 230 54"
fail() {
    screenshot read-aloud-failed 2>/dev/null || true
    echo "FAIL: $*" >&2
    exit 1
}

[ -f "$PROGRAM_DIR/espeak-ng-data/lang/zle/ru" ] || fail "no Russian voice beside the program"
mkdir -p "$WORK"
rm -rf "$WORK"/results-* "$WORK"/*.png

start_sound_server
# Every process of the prefix ends with the test, however it ends, and the server with them.
trap 'timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true; kill "$SERVER_PID" 2>/dev/null || true' EXIT

wine_prefix

step "a statement synthesized into memory: speech of a plausible length, with the data beside the test program"
rm -f "$WORK/speechsynth.txt"
status=0
# Qt Test writes its log to a file: a Windows program's standard output does not reach here.
timeout 300 "$wine" "$TESTS/tst_speechsynth.exe" -o "Z:${WORK//\//\\}\\speechsynth.txt,txt" ||
    status=$?
[ -f "$WORK/speechsynth.txt" ] && cat "$WORK/speechsynth.txt"
[ "$status" = 0 ] || fail "tst_speechsynth exited with status $status under Wine"

# examine CODE: the program with --read-aloud, its records in $WORK/results-CODE, on the
# instruction after the subject CODE was registered.
examine() {
    results=$WORK/results-$1
    timeout 300 "$wine" "$PROGRAM_DIR/tirvane.exe" --read-aloud --results-dir "Z:$results" \
        >"$WORK/stdout" 2>"$WORK/stderr" &
    PROGRAM_PID=$!
    main_window_drawn
    register_by_keys "$1" "Йорданова И.И." "read-aloud-$1-registration"
}

# spoken N: the spoken_s column of statement N in the unfinished record, once it holds N rows.
spoken() {
    python3 - "$results"/*.csv.partial "$1" <<'PYTHON'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
n = int(sys.argv[2])
sys.exit(1) if len(rows) < n else print(rows[n - 1]["spoken_s"])
PYTHON
}

notice_shown() {
    busy $(client $NOTICE_CORNER)
}

step "--read-aloud through waveOut: no notice before the test, statements 1 and 2 heard"
export PULSE_SERVER=unix:$WORK/pulse/native
examine 4217
# The instruction and the sample are being read: long enough for a failure to show.
sleep 3
screenshot read-aloud-1-instruction
! notice_shown || fail "a notice for the operator at the instruction"
xdotool key F1
eventually 10 busy $(client $GB_ANSWER) || fail "no answer buttons after F1"
sleep 2
xdotool key 1 Return
sleep 2
screenshot read-aloud-2-statement-2
xdotool key 0 Return
for n in 1 2; do
    eventually 20 spoken $n >/dev/null || fail "statement $n was not recorded"
    # Shorter than the time the statement was in view, longer than a word.
    python3 -c "import sys; s = float(sys.argv[1]); sys.exit(0 if 0.5 < s < 20 else 1)" \
        "$(spoken $n)" 2>/dev/null || fail "statement $n: spoken for '$(spoken $n)' s"
done
timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true

step "no sound server: the operator is told before the test, the statements shown silently"
export PULSE_SERVER=unix:$WORK/no-server
examine 4218
eventually 10 notice_shown || fail "no notice of the silent voice"
screenshot read-aloud-3-silent
xdotool key F1
eventually 10 busy $(client $GB_ANSWER) || fail "no answer buttons after F1"
xdotool key 1 Return
eventually 20 spoken 1 >/dev/null || fail "statement 1 was not recorded"
[ -z "$(spoken 1)" ] || fail "statement 1 of the silent run was spoken for $(spoken 1) s"
echo "reading aloud under Wine: all steps passed"

#!/usr/bin/env bash
# An examination read aloud, its audio going to a sound server of the test's own whose only
# output is a null sink; then the same start with no sound server at all, where the operator is
# told and the statements are shown silently.
# shellcheck disable=SC2086
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"


# The instruction's text, selected by dragging over the whole memo.
instruction_text() {
    read -r x y width height <<<"$INSTRUCTION"
    xdotool mousemove $((x + 5)) $((y + 5)) mousedown 1 mousemove $((x + width - 20)) \
        $((y + height - 5)) mouseup 1
    sleep 0.2
    selection PRIMARY
}

# The notice's first line, selected with a triple click, tells of the silent voice.
notice_tells_of_silence() {
    xdotool mousemove 100 476 click --repeat 3 --delay 60 1
    sleep 0.2
    selection PRIMARY | grep -q "Чтение вслух не работает"
}

# The record's columns of reading aloud for statements N..., as "statement:spoken_s:repeats"
# lines: the finished record, or the partial one of a window closed during the test.
spoken_columns() {
    python3 - "$WORK"/results/*.csv* "$@" <<'PYTHON'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
for n in sys.argv[2:]:
    r = rows[int(n) - 1]
    print("%s:%s:%s" % (r["statement"], r["spoken_s"], r["repeats"]))
PYTHON
}

start_sound_server
trap 'kill "$SERVER_PID" 2>/dev/null; [ -z "$PROGRAM_PID" ] || kill "$PROGRAM_PID" 2>/dev/null || true' EXIT
export PULSE_SERVER=unix:$WORK/pulse/native

step "--read-aloud: the instruction says how to hear a statement again"
start_main_window --read-aloud
register 4217
eventually 5 busy $INSTRUCTION || fail "no instruction in view"
instruction_text | grep -q "нажмите клавишу F2" ||
    fail "the instruction does not mention F2: '$(selection PRIMARY)'"
screenshot 1-instruction

step "statement 1 read, heard twice more with F2; the answer and its time as ever"
start_test
statement_shown "$(statement_read 1)"
sleep 1
xdotool key F2
sleep 0.5
xdotool key F2 1
sleep 0.5
xdotool key Return
step "statement 2 read, already made while statement 1 was in view"
statement_shown "$(statement_read 2)"
sleep 1.5
xdotool key 0 Return
answer_alternately 434 3 20
eventually 20 pointer_at 0 0 || fail "the closing screen did not come"
screenshot 2-closing
sleep 0.5
plain 40 440 800 150 || fail "a notice for the operator on the closing screen"
close_window
expect_exit 0

step "the record: statements 1 and 2 heard from their onsets, the repeats counted"
while IFS=: read -r n spoken repeats; do
    case $n in
    1) want_repeats=2 ;;
    *) want_repeats=0 ;;
    esac
    [ "$repeats" = "$want_repeats" ] || fail "statement $n: $repeats repeats, not $want_repeats"
    # Shorter than the time the statement was in view, longer than a word.
    python3 -c "import sys; s = float(sys.argv[1]); sys.exit(0 if 0.5 < s < 20 else 1)" \
        "$spoken" || fail "statement $n: spoken for '$spoken' s"
done < <(spoken_columns 1 2)

step "no sound server: the operator is told before the test, the statements shown silently"
rm -rf "$WORK/results"
export PULSE_SERVER=unix:$WORK/no-server
start_main_window --read-aloud
register 4218
eventually 10 notice_tells_of_silence ||
    fail "no notice of the silent voice: '$(selection PRIMARY)'"
screenshot 3-silent
start_test
statement_shown "$(statement_read 1)"
xdotool key F2 1 Return
# Apart from the clicks before, which would make a double click of the next.
sleep 0.5
statement_shown "$(statement_read 2)"
close_window
expect_exit 0
[ "$(spoken_columns 1)" = "1::1" ] || fail "statement 1 of the silent run: $(spoken_columns 1)"

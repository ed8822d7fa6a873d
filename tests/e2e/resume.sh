#!/usr/bin/env bash
# An examination killed at statement 30 goes on where it stopped, once with --resume and once
# through the context menu's "Продолжить обследование…": one finished record of 434 rows whose
# first 29 are the killed file's, byte for byte.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

LEFT=29
# Debian's own Python, which has openpyxl from scripts/install-deps.sh.
PYTHON=/usr/bin/python3

# killed_at_statement_30: a new examination killed with statement 30 on screen, answered; the
# partial file copied to $WORK/killed.csv and its path in $PARTIAL.
killed_at_statement_30() {
    to_statement_after "$LEFT"
    kill -KILL "$PROGRAM_PID"
    wait "$PROGRAM_PID" 2>/dev/null || true
    PROGRAM_PID=""
    PARTIAL=$(echo "$WORK"/results/*.csv.partial)
    cp "$PARTIAL" "$WORK/killed.csv"
}

# finish_from_the_instruction: F1 on the instruction goes on at statement 30, answered to the end.
finish_from_the_instruction() {
    start_test
    statement_shown "$(statement_read 30)"
    screenshot "$1"
    answer_alternately 434 30
    eventually 20 plain $GB_ANSWER || fail "the closing screen did not come"
    close_window
    expect_exit 0
}

# check_finished: the one record is the finished one, its first 29 rows the killed file's; its
# spreadsheet copy shows where it was resumed.
check_finished() {
    "$PYTHON" - "$WORK/killed.csv" "$WORK"/results <<'PYTHON' || fail "the finished record is not as it should be"
import csv, io, os, sys
import openpyxl
killed_path, folder = sys.argv[1:]
names = sorted(os.listdir(folder))
assert len(names) == 2 and names[0].endswith(".csv") and names[1] == names[0][:-4] + ".xlsx", names
killed = open(killed_path, "rb").read()
finished = open(os.path.join(folder, names[0]), "rb").read()
left = 29
assert killed.count(b"\r\n") == left + 1, killed.count(b"\r\n")
assert finished.startswith(killed), "rows 1..29 differ from the killed file's"
rows = list(csv.DictReader(io.StringIO(finished.decode("utf-8"), newline="")))
assert [int(r["statement"]) for r in rows] == list(range(1, 435)), len(rows)
for n, r in enumerate(rows, 1):
    assert r["answer"] == str(n % 2), (n, r["answer"])
    assert r["subject_code"] == "R-5" and r["sex"] == "female", r
    assert (r["resumed_at"] == "") == (n <= left), (n, r["resumed_at"])
assert len({r["resumed_at"] for r in rows[left:]}) == 1
assert rows[0]["started_at"] == rows[-1]["started_at"]
assert len({r["examination_id"] for r in rows}) == 1
sheet = openpyxl.load_workbook(os.path.join(folder, names[1]))["answers"]
header = [c.value for c in sheet[1]]
resumed = [row[header.index("resumed_at")].value for row in sheet.iter_rows(min_row=2)]
assert resumed[:left] == [None] * left and all(resumed[left:]), resumed[left - 1:left + 1]
PYTHON
}

# second_program_refused: another program asked to resume the same record, with no display to
# show a box on, refuses it with the reason and status 2 and leaves it as it is.
second_program_refused() {
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$TIRVANE" --results-dir "$WORK/results" \
        --resume "$PARTIAL" >"$WORK/second.stdout" 2>"$WORK/second.stderr" || status=$?
    [ "$status" -eq 2 ] || fail "the second program took the record up (status $status)"
    grep -qF "обследование сейчас продолжается на другом компьютере" "$WORK/second.stderr" ||
        fail "the second program did not say why: $(cat "$WORK/second.stderr")"
}

export LEFT
step "killed at statement 30; other statements loaded: refused, naming the ones it needs"
killed_at_statement_30
sed '1s/\.$/, как правило./' "$STATEMENTS" >"$WORK/other.txt"
start_program --statements "$WORK/other.txt" --resume "$PARTIAL"
refused 0-other-statements
expect_stderr "Для него нужны встроенные утверждения программы: запустите программу без --statements."
cmp -s "$PARTIAL" "$WORK/killed.csv" || fail "the refused record was changed"

step "resumed with --resume: the instruction first; a second program on the same record refuses"
start_main_window --resume "$PARTIAL"
eventually 5 busy $INSTRUCTION || fail "no instruction in view"
screenshot 1-resumed-instruction
second_program_refused
finish_from_the_instruction 2-statement-30
check_finished

step "the same through the context menu: the entry lists the killed examination"
killed_at_statement_30
start_main_window
xdotool mousemove 900 300 click 3
read -r x y width height < <(popup_geometry)
screenshot 3-context-menu
xdotool mousemove $((x + width / 2)) $((y + height * 3 / 4)) click 1
DIALOG=$(window_id "Продолжить обследование") || fail "the list of unfinished records did not open"
screenshot 4-unfinished-records
xdotool windowfocus --sync "$DIALOG" key Return
eventually 5 window_hidden "Продолжить обследование" || fail "the list is still shown"
eventually 5 busy $INSTRUCTION || fail "no instruction in view"
xdotool windowfocus --sync "$MAIN"
finish_from_the_instruction 5-statement-30-again
check_finished

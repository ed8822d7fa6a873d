#!/usr/bin/env bash
# The record survives the faults of its disk: the results folder deleted in the middle of the test
# is made again and ends up with every answer; on a file system that runs full with nowhere else
# to go, the unfinished record stays whole up to the last version that fitted, the operator is told
# at the end, and once there is room again, closing the window writes the finished record; with a
# fallback folder that has room, the record goes on there, the partial left behind is renamed so
# that it is no longer offered, and the close box asks.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

FULL="$WORK/full"
cleanup() {
    [ -z "$PROGRAM_PID" ] || kill "$PROGRAM_PID" 2>/dev/null || true
    if mountpoint -q "$FULL" 2>/dev/null; then
        umount "$FULL"
    fi
}
trap cleanup EXIT
# The fallback folder, were it ever needed, stays inside the run's folder.
export XDG_DATA_HOME="$WORK/data"

# answer FROM TO: statements FROM..TO answered "Да" and left.
answer() {
    local keys=()
    for ((n = $1; n <= $2; n++)); do
        keys+=(1 Return)
    done
    xdotool key --delay 15 "${keys[@]}"
}

# check_record FILE FIRST LAST: FILE parses as CSV and holds exactly statements FIRST..LAST, each
# row complete.
check_record() {
    python3 - "$@" <<'PYTHON'
import csv, sys
path, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(path, newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
header, rows = rows[0], rows[1:]
assert all(len(r) == len(header) for r in rows), "a row is cut short"
numbers = [int(r[header.index("statement")]) for r in rows]
assert numbers == list(range(first, last + 1)), numbers
PYTHON
}

# rows_in FILE: the statements in a record, 0 while there is none.
rows_in() {
    [ -f "$1" ] || { echo 0; return; }
    python3 -c 'import csv, sys; print(len(list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))))' "$1"
}

# partial_holds N: the one unfinished record in the results folder holds N statements; the
# folder is looked at afresh on each call.
partial_holds() {
    local files=("$WORK"/results/*.csv.partial)
    [ "$(rows_in "${files[0]}")" = "$1" ]
}

# The operator's notice, below the instruction or the closing lines, left of the F1 button.
readonly NOTICE="40 440 800 150"

step "the results folder cannot be made at F1: a notice, keys leave it, F1 again starts"
rm -rf "$WORK/results" "$WORK/data"
touch "$WORK/results"
start_main_window
register R-7
eventually 5 busy $INSTRUCTION || fail "no instruction in view"
leave_pointer_away
xdotool key F1
eventually 10 busy $NOTICE || fail "no notice for the operator"
screenshot start-failure-notice
xdotool key Return space Escape 1 0
sleep 0.5
busy $NOTICE || fail "a key took the notice away"
rm "$WORK/results"
xdotool key F1
eventually 5 pointer_at 0 0 || fail "F1 again did not start the test"

step "the results folder deleted at statement 10: made again, every answer on disk"
answer 1 9
eventually 10 partial_holds 9 || fail "statements 1-9 not on disk"
rm -rf "$WORK/results"
answer 10 15
eventually 10 partial_holds 15 || fail "the folder was not made again with statements 1-15"
check_record "$WORK"/results/*.csv.partial 1 15 || fail "the record made again is not whole"
close_window
expect_exit 0
check_record "$WORK"/results/*.csv.partial 1 15 || fail "the record is not whole after closing"
[ ! -e "$WORK/data" ] || fail "the fallback folder was used although the folder could be made"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the full file system needs root to mount a tmpfs; the rest passed"
    exit 0
fi

step "a tmpfs that runs full during the test, with no fallback folder to be had"
# A file where the fallback folder's parent should be: it cannot be made.
export XDG_DATA_HOME="$WORK/no-data/below"
touch "$WORK/no-data"
mkdir -p "$FULL"
# Room for a few dozen statements while the filler is there; without it, for the finished record
# (about 120 KiB with its provenance columns) beside the unfinished one, and its spreadsheet copy.
mount -t tmpfs -o size=384k,mode=0700 tmpfs "$FULL"
head -c $((360 * 1024)) /dev/zero >"$FULL/filler"
start_main_window --results-dir "$FULL/results"
register R-8
start_test
answer 1 434
# The closing screen, and the operator's notice below its lines.
eventually 20 busy $NOTICE || fail "no notice for the operator after the last statement"
screenshot full-disk-notice
partials=("$FULL"/results/*.csv.partial)
[ -f "${partials[0]}" ] || fail "the unfinished record is gone"
saved=$(rows_in "${partials[0]}")
[ "$saved" -gt 0 ] && [ "$saved" -lt 434 ] || fail "the partial file holds $saved statements"
check_record "${partials[0]}" 1 "$saved" || fail "the unfinished record was cut on the full disk"
[ -z "$(find "$FULL/results" -name '*.tmp')" ] || fail "a temporary file was left behind"

step "room again: closing the window writes the finished record"
rm "$FULL/filler"
close_window
expect_exit 0
check_record "$FULL"/results/*_R-8.csv 1 434 || fail "the finished record is not whole"
[ ! -e "${partials[0]}" ] || fail "the unfinished record stayed beside the finished one"

step "a tmpfs that runs full, the fallback folder with room: the record goes on there"
export XDG_DATA_HOME="$WORK/data-with-room"
fallback="$XDG_DATA_HOME/Tirvane/Tirvane.Demo/records"
rm -rf "$XDG_DATA_HOME" "$FULL/results"
head -c $((360 * 1024)) /dev/zero >"$FULL/filler"
start_main_window --results-dir "$FULL/results"
register R-9
start_test
answer 1 434
eventually 20 busy $NOTICE || fail "no notice for the operator after the last statement"
screenshot full-disk-fallback-notice
check_record "$fallback"/*_R-9.csv 1 434 || fail "the finished record is not whole in the fallback folder"
[ -z "$(find "$FULL/results" -name '*.csv.partial')" ] || fail "the partial left behind is still offered"
[ -n "$(find "$FULL/results" -name '*_R-9.csv.moved')" ] || fail "the partial left behind was not renamed"
rm "$FULL/filler"
close_window
# The close box asks, since the record is not where the operator looks for it: Tab to "Закрыть".
eventually 10 sh -c '[ "$(xdotool search --onlyvisible --name "^Tirvane\$" | wc -l)" -eq 2 ]' ||
    fail "the close box did not ask"
screenshot full-disk-fallback-close-box
xdotool key Tab Return
expect_exit 0
[ -z "$(find "$FULL/results" -name '*_R-9.csv')" ] || fail "a second copy went to the results folder"

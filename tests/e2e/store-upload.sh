#!/usr/bin/env bash
# A station that sends its records to the lab's store, against a server of the test's own: the
# server away at F1, back during the test, killed at statement 100 and back at 200; the subject
# goes on throughout, the local record stays whole, and the store ends with the finished record,
# byte for byte, once. At the next start, a finished record the store lacks is sent.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../store/pg-cluster.sh
source "$(dirname "$0")/../store/pg-cluster.sh"

rm -rf "$WORK"/results "$WORK"/pgpass
pg_start
trap 'pg_remove; [ -z "$PROGRAM_PID" ] || kill "$PROGRAM_PID" 2>/dev/null || true' EXIT
"$TIRVANE" --db-setup "$PG_HOST_CONN user=admin" >/dev/null || fail "--db-setup failed"
pg_account station1 tirvane_station
pg_account psychologist tirvane_psychologist
station="$PG_HOST_CONN user=station1"
held() {
    pg_as psychologist "SELECT coalesce(max(answered), -1) FROM tirvane.examinations"
}
held_is() {
    [ "$(held)" = "$1" ]
}

step "the server away at F1: the test starts at once all the same"
pg_stop immediate
start_main_window --database "$station"
register 4217
start_test
statement_shown "$(statement_read 1)"
answer_alternately 50
eventually 5 rows_are 50 || fail "the local record holds $(partial_rows) statements, not 50"

step "the server back: what the station holds reaches it without a key pressed"
pg_resume
eventually 20 held_is 50 || fail "the store holds $(held) answers, not 50"
answer_alternately 60 51
eventually 5 held_is 60 || fail "the store holds $(held) answers within 5 s, not 60"

step "the server killed at statement 100, back at 200: the subject goes on, the store catches up"
answer_alternately 100 61
eventually 5 held_is 100 || fail "the store holds $(held) answers, not 100"
pg_stop immediate
answer_alternately 200 101
eventually 5 rows_are 200 || fail "the local record holds $(partial_rows) statements, not 200"
pg_resume
eventually 20 held_is 200 || fail "the store holds $(held) answers after the outage, not 200"

step "the rest answered: the finished record in the store once, byte for byte"
answer_alternately 434 201
finished_record() {
    local files=("$WORK"/results/*_4217.csv)
    [ -f "${files[0]}" ] && echo "${files[0]}"
}
eventually 10 finished_record >/dev/null || fail "no finished record"
local_record=$(finished_record)
eventually 10 held_is 434 || fail "the store holds $(held) answers, not 434"
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.examinations")" = 1 ] ||
    fail "the store holds more than one examination"
[ "$(pg_as psychologist "SELECT record_sha256 || ' ' || finished FROM tirvane.examinations")" = \
    "$(sha256sum "$local_record" | cut -d' ' -f1) true" ] ||
    fail "the store's record is not the finished one as on disk"
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.conflicts")" = 0 ] || fail "a conflict was kept"
xdotool key Escape
expect_exit 0

step "the next start sends a finished record the store lacks, with the server answering"
"$MAKE_RECORDS" "$WORK/results/older" 1 >/dev/null
start_main_window --database "$station"
older_sha=$(sha256sum "$WORK/results/older/S00001.csv" | cut -d' ' -f1)
older_held() {
    [ "$(pg_as psychologist "SELECT count(*) FROM tirvane.examinations WHERE record_sha256 = '$older_sha'")" = 1 ]
}
eventually 20 older_held || fail "the older record was not sent at the start"
xdotool key Escape
expect_exit 0
step "a whole examination with the server away: the operator is told, the subject never"
pg_stop immediate
rm -rf "$WORK/results"
start_main_window --database "$station"
register 5120
start_test
answer_alternately 433
statement_shown "$(statement_read 434)"
screenshot store-away-statement-434
xdotool key 0 Return
# The operator's notice below the closing lines.
eventually 20 busy 40 440 800 150 || fail "no notice for the operator after the last statement"
screenshot store-away-notice
close_window
eventually 10 sh -c '[ "$(xdotool search --onlyvisible --name "^Tirvane\$" | wc -l)" -eq 2 ]' ||
    fail "the close box did not ask"
screenshot store-away-close-box
xdotool key Tab Return
expect_exit 0
finished=("$WORK"/results/*_5120.csv)
[ -f "${finished[0]}" ] || fail "the finished record is not on disk"
echo "store upload: all steps passed"

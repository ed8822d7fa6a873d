#!/usr/bin/env bash
# A station that sends its records to the lab's store, against a server of the test's own: the
# server away at F1, back during the test, killed at statement 100 and back at 200; the subject
# goes on throughout, the local record stays whole, and the store ends with the finished record
# and its scores, byte for byte, once. A second station sends an examination of its own all the
# while, and neither reads nor moves on the other's. At the next start, a finished record the
# store lacks is sent, and its scores.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=../store/pg-cluster.sh
source "$(dirname "$0")/../store/pg-cluster.sh"

rm -rf "$WORK"/results "$WORK"/pgpass
pg_start
trap 'pg_remove; [ -z "$PROGRAM_PID" ] || kill "$PROGRAM_PID" 2>/dev/null || true; [ -z "${second_station:-}" ] || kill "$second_station" 2>/dev/null || true' EXIT
"$TIRVANE" --db-setup "$PG_HOST_CONN user=admin" >/dev/null || fail "--db-setup failed"
pg_account station1 tirvane_station
pg_account station2 tirvane_station
pg_account psychologist tirvane_psychologist
station="$PG_HOST_CONN user=station1"
held() {
    pg_as psychologist "SELECT coalesce(max(answered), -1) FROM tirvane.examinations WHERE station = 'station1'"
}
sha_of() {
    sha256sum "$1" | cut -d' ' -f1
}
# What the store holds of each station's examinations and their scores, one line each.
held_by() {
    pg_as psychologist "SELECT count(*) || ' ' || min(record_sha256) || ' ' || bool_and(finished) FROM tirvane.examinations WHERE station = '$1'"
}
scores_held_by() {
    pg_as psychologist "SELECT string_agg(encode(sha256(c.content), 'hex'), ' ') FROM tirvane.copies c JOIN tirvane.examinations e USING (examination_id) WHERE e.station = '$1' AND c.suffix = '.scores.csv'"
}

# The second station: one statement more every 60 ms from before F1 on, through both outages,
# then its finished record and its scores.
rm -rf "$WORK/second"
"$MAKE_RECORDS" "$WORK/second" 2 >/dev/null
"$TIRVANE" --score "$DEMO_KEY" "$WORK/second/S00002.csv" >/dev/null || fail "the second station's record was not scored"
"$UPLOAD_RECORD" "$PG_HOST_CONN user=station2" "$WORK/second/S00002.csv" 60 \
    "$WORK/second/S00002.scores.csv" 2>"$WORK/second.err" &
second_station=$!
held_is() {
    [ "$(held)" = "$1" ]
}

step "the server away at F1: the test starts at once all the same"
pg_stop immediate
start_main_window --database "$station" --scales "$DEMO_KEY"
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

step "the rest answered: the finished record and its scores in the store once, byte for byte, beside the second station's"
answer_alternately 434 201
finished_record() {
    local files=("$WORK"/results/*_4217.csv)
    [ -f "${files[0]}" ] && echo "${files[0]}"
}
eventually 10 finished_record >/dev/null || fail "no finished record"
local_record=$(finished_record)
eventually 10 held_is 434 || fail "the store holds $(held) answers, not 434"
local_scores=${local_record%.csv}.scores.csv
[ -f "$local_scores" ] || fail "no scores beside the record"
wait "$second_station" || fail "the second station did not send everything: $(cat "$WORK/second.err")"
second_station=
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.examinations")" = 2 ] ||
    fail "the store holds $(pg_as psychologist "SELECT count(*) FROM tirvane.examinations") examinations, not 2"
[ "$(held_by station1)" = "1 $(sha_of "$local_record") true" ] ||
    fail "the store's record is not the finished one as on disk: $(held_by station1)"
[ "$(held_by station2)" = "1 $(sha_of "$WORK/second/S00002.csv") true" ] ||
    fail "the second station's record is not its own: $(held_by station2)"
local_scores_held() {
    [ "$(scores_held_by station1)" = "$(sha_of "$local_scores")" ]
}
eventually 10 local_scores_held ||
    fail "the store's scores are not those on disk: $(scores_held_by station1)"
[ "$(scores_held_by station2)" = "$(sha_of "$WORK/second/S00002.scores.csv")" ] ||
    fail "the second station's scores are not its own: $(scores_held_by station2)"
[ "$(pg_as psychologist "SELECT (SELECT count(*) FROM tirvane.conflicts) + (SELECT count(*) FROM tirvane.copy_conflicts)")" = 0 ] ||
    fail "a conflict was kept"

step "neither station reads the other's examination, nor moves it on"
ours=$(pg_as psychologist "SELECT examination_id FROM tirvane.examinations WHERE station = 'station1'")
for role in station1 station2; do
    if pg_as "$role" "SELECT count(*) FROM tirvane.examinations" 2>"$WORK/read.err"; then
        fail "$role read the examinations"
    fi
    grep -q "permission denied" "$WORK/read.err" || fail "$role's refusal said: $(cat "$WORK/read.err")"
done
[ "$(pg_as station2 "SELECT tirvane.put_record('$ours', 'x'::bytea, 'S1', 'N', 1::smallint, NULL, 's', 'h', 434, true) || ' ' || tirvane.put_copy('$ours', '.scores.csv', 'x'::bytea)")" = "conflict conflict" ] ||
    fail "the second station moved on the first one's examination"
[ "$(held_by station1) $(scores_held_by station1)" = "1 $(sha_of "$local_record") true $(sha_of "$local_scores")" ] ||
    fail "the first station's examination changed"
xdotool key Escape
expect_exit 0

step "the next start sends a finished record the store lacks, and its scores, with the server answering"
"$MAKE_RECORDS" "$WORK/results/older" 1 >/dev/null
"$TIRVANE" --score "$DEMO_KEY" "$WORK/results/older/S00001.csv" >/dev/null || fail "the older record was not scored"
start_main_window --database "$station" --scales "$DEMO_KEY"
older_sha=$(sha_of "$WORK/results/older/S00001.csv")
older_held() {
    [ "$(pg_as psychologist "SELECT count(*) FROM tirvane.examinations e JOIN tirvane.copies c USING (examination_id) WHERE record_sha256 = '$older_sha' AND encode(sha256(c.content), 'hex') = '$(sha_of "$WORK/results/older/S00001.scores.csv")'")" = 1 ]
}
eventually 20 older_held || fail "the older record and its scores were not sent at the start"
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.copies")" = 3 ] ||
    fail "the store holds $(pg_as psychologist "SELECT count(*) FROM tirvane.copies") scores, not 3"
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

#!/usr/bin/env bash
# The lab's store as its administrator sets it up and fills it from folders, against a server of
# the test's own: the schema made once however often it is asked for, the roles the server holds
# each account to, the records loaded once, and what the store holds never replaced.
# shellcheck source=../headless.sh
source "$(dirname "$0")/../headless.sh"
# shellcheck source=pg-cluster.sh
source "$(dirname "$0")/pg-cluster.sh"

rm -rf "$WORK" && mkdir -p "$WORK"
pg_start
admin="$PG_HOST_CONN user=admin"

# run NAME ARGS...: the program's status, standard output and error kept as $WORK/NAME.*
run() {
    local name=$1
    shift
    set +e
    "$TIRVANE" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"
    echo $? >"$WORK/$name.status"
    set -e
}
status_is() {
    [ "$(cat "$WORK/$1.status")" = "$2" ] ||
        fail "$1: exit status $(cat "$WORK/$1.status"), not $2: $(cat "$WORK/$1.err" "$WORK/$1.out")"
}

step "--db-setup makes the schema and the roles, and a second run changes nothing"
run setup --db-setup "$admin"
status_is setup 0
grep -q "готова: шаг схемы 2 (был 0)" "$WORK/setup.out" || fail "setup said: $(cat "$WORK/setup.out")"
run setup-again --db-setup "$admin"
status_is setup-again 0
grep -q "уже готова (шаг схемы 2)" "$WORK/setup-again.out" ||
    fail "a second setup said: $(cat "$WORK/setup-again.out")"
[ "$(PG_DB=lab pg_admin "SELECT count(*) FROM pg_roles WHERE rolname LIKE 'tirvane\_%'")" = 3 ] ||
    fail "the three roles are not there"

step "two setups at once on a new database: one makes it, the other finds it made"
PG_DB=postgres pg_admin "CREATE DATABASE lab2"
run race1 --db-setup "${admin/dbname=lab/dbname=lab2}" &
run race2 --db-setup "${admin/dbname=lab/dbname=lab2}" &
wait
status_is race1 0
status_is race2 0

step "a password in the connection string is refused before anything is sent, its value not repeated"
run password --db-setup "$admin password=pw-admin"
status_is password 2
grep -q "пароль" "$WORK/password.err" || fail "no reason given: $(cat "$WORK/password.err")"
! grep -q "pw-admin" "$WORK/password.err" || fail "the password was repeated"
run password-uri --db-setup "postgresql://admin:pw-admin@localhost:$PG_PORT/lab"
status_is password-uri 2

step "a wrong password and a server whose certificate another CA signed are refused by name"
run wrong-role --db-setup "$PG_HOST_CONN user=nobody"
status_is wrong-role 3
grep -q "не удалось подключиться к серверу базы данных" "$WORK/wrong-role.err" ||
    fail "a refused login said: $(cat "$WORK/wrong-role.err")"
PG_DB=lab pg_admin "CREATE ROLE stranger LOGIN PASSWORD 'the-right-one'"
printf '*:%s:*:stranger:a-wrong-one\n' "$PG_PORT" >>"$PGPASSFILE"
run wrong-password --db-setup "$PG_HOST_CONN user=stranger"
status_is wrong-password 3
grep -q "password authentication failed" "$WORK/wrong-password.err" ||
    fail "a wrong password said: $(cat "$WORK/wrong-password.err")"
run wrong-ca --db-setup "${admin/$PG_CA/$PG_DIR/other/ca.crt}"
status_is wrong-ca 3
grep -q "certificate" "$WORK/wrong-ca.err" || fail "a wrong certificate said: $(cat "$WORK/wrong-ca.err")"

step "--db-import loads each record once; a second import finds them there"
"$MAKE_RECORDS" "$WORK/records" 3 >/dev/null
mkdir -p "$WORK/records/sub"
mv "$WORK/records/S00003.csv" "$WORK/records/sub/"
run import --db-import "$admin" "$WORK/records"
status_is import 0
grep -q "взято: 3; уже было: 0; пропущено: 0" "$WORK/import.out" || fail "import said: $(cat "$WORK/import.out")"
run import-again --db-import "$admin" "$WORK/records"
status_is import-again 0
grep -q "взято: 0; уже было: 3" "$WORK/import-again.out" || fail "a second import said: $(cat "$WORK/import-again.out")"
pg_account psychologist tirvane_psychologist
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.examinations WHERE finished")" = 3 ] ||
    fail "the psychologist does not read three finished examinations"
[ "$(pg_as psychologist "SELECT record_sha256 FROM tirvane.examinations ORDER BY subject_code LIMIT 1")" = \
    "$(sha256sum "$WORK/records/S00001.csv" | cut -d' ' -f1)" ] || fail "the store's record is not the file byte for byte"

step "--db-import loads a record's corrections with it, each once; damaged ones are not sent"
printf 'account,time,field,old,new,reason\r\nanna,2027-01-02T14:05:09Z,sex,female,male,operator typo\r\nanna,2027-01-02T14:06:00Z,subject_code,S00002,S00002b,"code, as on the form"\r\n' \
    >"$WORK/records/S00002.corrections.csv"
run corrections --db-import "$admin" "$WORK/records"
status_is corrections 0
grep -q "уже есть: .*S00002.csv; исправлений взято: 2, уже было: 0" "$WORK/corrections.out" ||
    fail "an import with corrections said: $(cat "$WORK/corrections.out")"
grep -q "взято: 0; уже было: 3; пропущено: 0. Исправлений взято: 2; уже было: 0" "$WORK/corrections.out" ||
    fail "the total said: $(cat "$WORK/corrections.out")"
run corrections-again --db-import "$admin" "$WORK/records"
status_is corrections-again 0
grep -q "Исправлений взято: 0; уже было: 2" "$WORK/corrections-again.out" ||
    fail "a second import with corrections said: $(cat "$WORK/corrections-again.out")"
[ "$(pg_as psychologist "SELECT string_agg(field || ':' || old_value || '>' || new_value || ':' || account || ':' || reason || ':' || to_char(made_at AT TIME ZONE 'UTC', 'HH24:MI:SS'), '|' ORDER BY made_at) FROM tirvane.corrections")" = \
    "sex:female>male:anna:operator typo:14:05:09|subject_code:S00002>S00002b:anna:code, as on the form:14:06:00" ] ||
    fail "the store's corrections: $(pg_as psychologist "SELECT * FROM tirvane.corrections")"
# A correction whose old value is not the record's belongs to another record.
printf 'account,time,field,old,new,reason\r\nanna,2027-01-02T14:05:09Z,sex,male,female,wrong one\r\n' \
    >"$WORK/records/sub/S00003.corrections.csv"
run corrections-damaged --db-import "$admin" "$WORK/records"
status_is corrections-damaged 1
grep -q "уже есть: .*S00003.csv; исправления пропущены: .*S00003.corrections.csv, строка 2" "$WORK/corrections-damaged.out" ||
    fail "damaged corrections said: $(cat "$WORK/corrections-damaged.out")"
grep -q "записей с пропущенными исправлениями: 1" "$WORK/corrections-damaged.out" ||
    fail "the total with damaged corrections said: $(cat "$WORK/corrections-damaged.out")"
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.corrections")" = 2 ] || fail "a damaged correction was sent"
rm "$WORK/records/sub/S00003.corrections.csv"

step "--export from the store: the same table as from the folder, but for where each record came from"
run export-folder --export "$WORK/folder.csv" --recursive "$WORK/records"
status_is export-folder 0
run export-store --export "$WORK/store.csv" --database "$PG_HOST_CONN user=psychologist"
status_is export-store 0
without_source() {
    python3 -c 'import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
at = rows[0].index("source_file")
for row in rows:
    print(row[:at] + row[at + 1:])' "$1"
}
[ "$(without_source "$WORK/folder.csv")" = "$(without_source "$WORK/store.csv")" ] ||
    fail "the store's table differs from the folder's: $(diff <(without_source "$WORK/folder.csv") <(without_source "$WORK/store.csv") | head -5)"
grep -q "взята: admin/" "$WORK/export-store.out" || fail "the store's records are not named by their station"
run export-both --export "$WORK/both.csv" --database "$PG_HOST_CONN user=psychologist" "$WORK/records"
status_is export-both 2

step "--score --database keeps the scores in the store beside the record, once; other scores are kept aside"
key="$(dirname "$0")/../../content/demo-scales.txt"
psychologist="$PG_HOST_CONN user=psychologist"
copy_sha() {
    pg_as psychologist "SELECT encode(sha256(content), 'hex') FROM tirvane.copies c JOIN tirvane.examinations e USING (examination_id) WHERE e.subject_code = '$1' AND suffix = '.scores.csv'"
}
run score --score "$key" "$WORK/records/S00001.csv" --database "$psychologist"
status_is score 0
grep -q "S00001.csv: готово: .*; .scores.csv в базе данных лаборатории: сохранено$" "$WORK/score.out" ||
    fail "--score --database said: $(cat "$WORK/score.out")"
[ "$(copy_sha S00001)" = "$(sha256sum "$WORK/records/S00001.scores.csv" | cut -d' ' -f1)" ] ||
    fail "the store's scores are not the file's"
run score-again --score "$key" --database="$psychologist" "$WORK/records/S00001.csv"
status_is score-again 0
grep -q ".scores.csv в базе данных лаборатории: уже было$" "$WORK/score-again.out" ||
    fail "a second --score --database said: $(cat "$WORK/score-again.out")"
PG_DB=lab pg_admin "UPDATE tirvane.copies SET content = 'other scores'::bytea"
for attempt in 1 2; do
    run score-other-$attempt --score "$key" "$WORK/records/S00001.csv" --database "$psychologist"
    status_is score-other-$attempt 1
done
grep -q "не сохранено: там уже хранится другое, присланное отложено как расхождение" "$WORK/score-other-2.out" ||
    fail "other scores said: $(cat "$WORK/score-other-2.out")"
[ "$(pg_as psychologist "SELECT count(*) || ' ' || min(reason) FROM tirvane.copy_conflicts")" = "1 the copy differs" ] ||
    fail "the other scores are not kept aside once: $(pg_as psychologist "SELECT * FROM tirvane.copy_conflicts")"
[ "$(pg_as psychologist "SELECT convert_from(content, 'UTF8') FROM tirvane.copies")" = "other scores" ] ||
    fail "what the store held was replaced"
"$MAKE_RECORDS" "$WORK/more" 4 >/dev/null
run score-absent --score "$key" "$WORK/more/S00004.csv" --database "$psychologist"
status_is score-absent 1
grep -q "готово: .*не сохранено: там нет этого законченного обследования" "$WORK/score-absent.out" ||
    fail "scores of a record the store lacks said: $(cat "$WORK/score-absent.out")"
[ -f "$WORK/more/S00004.scores.csv" ] || fail "the scores were not written beside the record"
run score-no-conninfo --score "$key" "$WORK/more/S00004.csv" --database
status_is score-no-conninfo 2

step "the same examination with other content is kept aside, never in the place of what is held"
mkdir -p "$WORK/changed"
sed '3s/,1,/,0,/; 3s/,0,/,1,/' "$WORK/records/S00001.csv" >"$WORK/changed/S00001.csv"
cmp -s "$WORK/records/S00001.csv" "$WORK/changed/S00001.csv" && fail "the fixture did not change"
# Sent twice, kept aside once.
run conflict --db-import "$admin" "$WORK/changed"
status_is conflict 1
run conflict --db-import "$admin" "$WORK/changed"
status_is conflict 1
grep -q "пропущена: .*расхождение" "$WORK/conflict.out" || fail "a conflict said: $(cat "$WORK/conflict.out")"
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.conflicts")" = 1 ] || fail "the conflict is not kept"
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.examinations WHERE record_sha256 = '$(sha256sum "$WORK/records/S00001.csv" | cut -d' ' -f1)'")" = 1 ] ||
    fail "what the store held was replaced"

step "a station reads no table, and cannot move on another's examination"
pg_account station1 tirvane_station
if pg_as station1 "SELECT count(*) FROM tirvane.examinations" 2>"$WORK/station-read.err"; then
    fail "a station read the examinations"
fi
grep -q "permission denied" "$WORK/station-read.err" || fail "the refusal said: $(cat "$WORK/station-read.err")"
for forbidden in "SELECT count(*) FROM tirvane.copies" "SELECT count(*) FROM tirvane.corrections" \
    "SELECT tirvane.put_correction('00000000-0000-4000-8000-000000000001', 'x', now(), 'sex', 'male', 'female', 'x')"; do
    if pg_as station1 "$forbidden" 2>"$WORK/station-forbidden.err"; then
        fail "a station was let do: $forbidden"
    fi
    grep -q "permission denied" "$WORK/station-forbidden.err" || fail "the refusal said: $(cat "$WORK/station-forbidden.err")"
done
id=$(pg_as psychologist "SELECT examination_id FROM tirvane.examinations ORDER BY subject_code LIMIT 1")
[ "$(pg_as station1 "SELECT tirvane.put_record('$id', 'x'::bytea, 'S1', 'N', 1::smallint, NULL, 's', 'h', 434, false)")" = conflict ] ||
    fail "a station moved on another's examination"
[ "$(pg_as station1 "SELECT tirvane.put_copy('$id', '.scores.csv', 'x'::bytea)")" = conflict ] ||
    fail "a station put a copy of another's examination"
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.conflicts")" = 2 ] || fail "the station's attempt is not kept"

step "a damaged record and a path that names nothing"
printf 'not a record\n' >"$WORK/changed/20260101-000000_bad.csv"
run damaged --db-import "$admin" "$WORK/changed/20260101-000000_bad.csv"
status_is damaged 1
run nothing --db-import "$admin" "$WORK/no-such-folder"
status_is nothing 2

step "the server away: the import says so and stops"
pg_stop
run away --db-import "$admin" "$WORK/records"
status_is away 3
rm -f "$WORK/more/S00004.scores.csv"
run score-away --score "$key" "$WORK/more/S00004.csv" --database "$psychologist"
status_is score-away 3
[ ! -e "$WORK/more/S00004.scores.csv" ] || fail "scores were made with the store away"
echo "store commands: all steps passed"

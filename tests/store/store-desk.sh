#!/usr/bin/env bash
# The desk over the lab's store, against a server of the test's own: tst_storesource lists,
# corrects and follows examinations there while a station sends them, and loses and finds the
# server again; then the export from the store must show the corrections made there exactly as a
# folder's export shows the same corrections of the same records.
# shellcheck source=../headless.sh
source "$(dirname "$0")/../headless.sh"
# shellcheck source=pg-cluster.sh
source "$(dirname "$0")/pg-cluster.sh"

rm -rf "$WORK" && mkdir -p "$WORK"
pg_start
admin="$PG_HOST_CONN user=admin"
"$TIRVANE" --db-setup "$admin" >"$WORK/setup.out" || fail "setup: $(cat "$WORK/setup.out")"
"$MAKE_RECORDS" "$WORK/records" >/dev/null
set +e
"$TIRVANE" --db-import "$admin" "$WORK/records" >"$WORK/import.out" 2>&1
set -e
grep -q "взято: [1-9]" "$WORK/import.out" || fail "import: $(cat "$WORK/import.out")"
pg_account psychologist tirvane_psychologist
pg_account station1 tirvane_station
pg_account nobody_special tirvane_station

step "the desk's source over the store"
pg_command() {
    local run=
    [ "$(id -u)" -ne 0 ] || run="runuser -u postgres --"
    case $1 in
    stop) echo "$run $PG_BIN/pg_ctl -D $PG_DIR/data -m immediate -w stop" ;;
    start) echo "$run $PG_BIN/pg_ctl -D $PG_DIR/data -l $PG_DIR/log -w -t 30 -o '-k $PG_DIR -p $PG_PORT -c listen_addresses=127.0.0.1 -c ssl=on -c ssl_cert_file=$PG_DIR/tls/server.crt -c ssl_key_file=$PG_DIR/tls/server.key' start" ;;
    esac
}
STORE_PSYCHOLOGIST="$PG_HOST_CONN user=psychologist" \
    STORE_STATION="$PG_HOST_CONN user=station1" \
    STORE_NOT_PSYCHOLOGIST="$PG_HOST_CONN user=nobody_special" \
    STORE_RECORDS="$WORK/records" STORE_WORK="$WORK" \
    STORE_STOP="$(pg_command stop)" STORE_START="$(pg_command start)" \
    QT_QPA_PLATFORM=offscreen "$TST_STORESOURCE" || fail "tst_storesource failed"

step "--export --database applies the store's corrections as a folder export applies its files'"
"$TIRVANE" --export "$WORK/folder.csv" "$WORK/records" >/dev/null 2>&1 || true
"$TIRVANE" --export "$WORK/store.csv" --allow-mixed --database "$PG_HOST_CONN user=psychologist" \
    >"$WORK/export.out" 2>&1 || true
[ -s "$WORK/store.csv" ] || fail "no table from the store: $(cat "$WORK/export.out")"
grep -q "Исправлена Е.Ж." "$WORK/folder.csv" || fail "the folder's table lacks its correction"
# The finished examinations imported from the folder (the import skips the damaged record), as
# each table shows them but for where they were read from, in the order of their ids.
imported=$(pg_as psychologist "SELECT examination_id FROM tirvane.examinations WHERE finished AND station = 'admin'")
table_of() {
    python3 -c 'import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
ids = set(sys.argv[2].split())
at = rows[0].index("source_file")
key = rows[0].index("examination_id")
body = sorted(row[:at] + row[at + 1:] for row in rows[1:] if row[key] in ids)
print(len(body))
for row in [rows[0][:at] + rows[0][at + 1:]] + body:
    print(row)' "$1" "$imported"
}
[ "$(table_of "$WORK/folder.csv")" = "$(table_of "$WORK/store.csv")" ] ||
    fail "the store's table differs from the folder's: $(diff <(table_of "$WORK/folder.csv") <(table_of "$WORK/store.csv") | head -6)"
step "a desk that ends while the store is still being listed ends whole"
# The examinations locked for two seconds: the source's listing waits for them while its
# program ends, and goes on once they are free.
PG_DB=lab pg_admin "BEGIN; LOCK TABLE tirvane.examinations IN ACCESS EXCLUSIVE MODE;
    SELECT pg_sleep(2); COMMIT" >/dev/null &
locker=$!
until [ "$(PG_DB=lab pg_admin "SELECT count(*) FROM pg_locks WHERE granted AND
    mode = 'AccessExclusiveLock' AND relation = 'tirvane.examinations'::regclass")" = 1 ]; do
    sleep 0.05
done
set +e
"$LEAVE_STORE" "$PG_HOST_CONN user=psychologist" 300 3000 >"$WORK/leave.out" 2>&1
status=$?
set -e
wait "$locker"
[ "$status" -eq 0 ] || fail "ended with status $status: $(cat "$WORK/leave.out")"
echo "store desk: all steps passed"

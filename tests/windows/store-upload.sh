#!/usr/bin/env bash
# The Windows program as a lab's station, under Wine, against a PostgreSQL server of the test's own
# with TLS verified in full: the schema set up by the console twin, then a whole examination typed
# in by keys and sent to the store as it goes, through a service named in libpq's service file,
# with the password file and the CA's certificate in their Windows places (%APPDATA%\postgresql).
# The store ends with all 434 answers and the finished record byte for byte. Runs on an X server
# of its own (with-xvfb.sh), without Wine's desktop: the program's window is an X window, given
# the keys directly. The environment names the program's folder (PROGRAM_DIR) and a folder for
# the run (WORK), which keeps the Wine prefix between runs.
# Places on the screen are words to split; PROGRAM_DIR comes from the environment:
# shellcheck disable=SC2086,SC2046,SC2153
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=../store/pg-cluster.sh
source "$(dirname "$0")/../store/pg-cluster.sh"
# shellcheck source=program-lib.sh
source "$(dirname "$0")/program-lib.sh"

# The screen as a step found it, for the one who reads why it failed.
fail() {
    screenshot store-failed 2>/dev/null || true
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$WORK"
rm -rf "$WORK/results" "$WORK"/*.png
results=$WORK/results

pg_start
# Every process of the prefix ends with the test, however it ends, and the server with them.
trap 'timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true; pg_remove' EXIT
wine_prefix

# setup NAME CA: --db-setup from the console twin as the server's superuser, with the password
# file of the test and CA, a file, as the certificate the server's must be signed by; its status
# in $status, its output in $WORK/NAME.out and .err.
setup() {
    status=0
    # A backslash escapes in a connection string: Windows takes the path with forward slashes.
    PGPASSFILE="Z:${PGPASSFILE//\//\\}" timeout 120 "$wine" "$PROGRAM_DIR/tirvane.com" --db-setup \
        "host=localhost port=$PG_PORT dbname=lab user=admin sslmode=verify-full sslrootcert=Z:$2" \
        >"$WORK/$1.out" 2>"$WORK/$1.err" || status=$?
}

step "--db-setup from the console twin refuses a server whose certificate another CA signed"
setup other-ca "$PG_DIR/other/ca.crt"
[ "$status" = 3 ] || fail "status $status: $(cat "$WORK/other-ca.out" "$WORK/other-ca.err")"
grep -q "certificate verify failed" "$WORK/other-ca.err" || fail "it said: $(cat "$WORK/other-ca.err")"

step "--db-setup from the console twin, the lab's CA named in the connection string"
setup setup "$PG_CA"
[ "$status" = 0 ] || fail "--db-setup: status $status: $(cat "$WORK/setup.out" "$WORK/setup.err")"
grep -q "готова: шаг схемы" "$WORK/setup.out" || fail "--db-setup said: $(cat "$WORK/setup.out")"
pg_account station1 tirvane_station
pg_account psychologist tirvane_psychologist

step "the station's account: the service file, the password file and the CA's certificate in %APPDATA%\\postgresql"
appdata=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/postgresql
rm -rf "$appdata"
mkdir -p "$appdata"
printf '[lab]\nhost=localhost\nport=%s\ndbname=lab\nuser=station1\nsslmode=verify-full\n' \
    "$PG_PORT" >"$appdata/.pg_service.conf"
grep station1 "$PGPASSFILE" >"$appdata/pgpass.conf"
cp "$PG_CA" "$appdata/root.crt"

step "a whole examination by keys, sent as it goes"
# The station knows only the service: no password file or certificate of the test's own.
env -u PGPASSFILE timeout 600 "$wine" "$PROGRAM_DIR/tirvane.exe" --results-dir "Z:$results" \
    --database service=lab >"$WORK/stdout" 2>"$WORK/stderr" &
PROGRAM_PID=$!
main_window_drawn
screenshot store-1-start
register_by_keys 4217 "Йорданова И.И." store-2-registration
xdotool key F1
eventually 10 busy $(client $GB_ANSWER) || fail "no answer buttons after F1"
held() {
    pg_as psychologist "SELECT coalesce(max(answered), -1) FROM tirvane.examinations"
}
held_is() {
    [ "$(held)" = "$1" ]
}
answer_alternately 100 1 10
eventually 20 held_is 100 || fail "the store holds $(held) answers after statement 100, not 100"
screenshot store-3-statement-101
answer_alternately 434 101 10
finished_record() {
    compgen -G "$results/*_4217.csv"
}
eventually 60 finished_record >/dev/null || fail "no finished record: $(ls "$results")"
eventually 20 held_is 434 || fail "the store holds $(held) answers, not 434"
screenshot store-4-closing
xdotool key Escape
expect_exit 0

step "the store: one examination, finished, its record byte for byte as on disk"
record=$(finished_record)
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.examinations")" = 1 ] ||
    fail "the store holds more than one examination"
sha=$(sha256sum "$record" | cut -d' ' -f1)
[ "$(pg_as psychologist "SELECT finished || ' ' || record_sha256 || ' ' ||
        encode(sha256(record), 'hex') || ' ' || subject_code || ' ' || subject_name
        FROM tirvane.examinations")" = \
    "true $sha $sha 4217 Йорданова И.И." ] || fail "the store's record is not the finished one as on disk"
[ "$(pg_as psychologist "SELECT count(*) FROM tirvane.conflicts")" = 0 ] || fail "a conflict was kept"
echo "store upload under Wine: all steps passed"

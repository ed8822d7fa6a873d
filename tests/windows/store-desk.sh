#!/usr/bin/env bash
# The Windows desk over the lab's store, under Wine, against a PostgreSQL server of the test's own
# with TLS verified in full, as a psychologist's PC meets it: a service named in libpq's service
# file, the password file and the CA's certificate in %APPDATA%\postgresql, no password anywhere
# else. The store is filled by the Linux program's --db-import; the desk lists it, opens an
# examination, writes a correction that the store then holds, follows a second station's
# examination by the server's notices alone, and refuses a server that another CA vouches for.
# Runs on an X server of its own (with-xvfb.sh), in Wine's own desktop. The environment names
# the program's folder from the zip (PROGRAM_DIR), the Linux program (TIRVANE), the study's
# records (MAKE_RECORDS), a station's upload worker (UPLOAD_RECORD), the probe (WINPROBE) and a
# folder for the run (WORK), which keeps the Wine prefix between runs.
# Places on the screen are words to split; PROGRAM_DIR and the rest come from the environment:
# shellcheck disable=SC2086,SC2046,SC2153
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
# shellcheck source=../store/pg-cluster.sh
source "$(dirname "$0")/../store/pg-cluster.sh"
# shellcheck source=program-lib.sh
source "$(dirname "$0")/program-lib.sh"

# The screen as a step found it, for the one who reads why it failed.
fail() {
    screenshot desk-failed 2>/dev/null || true
    echo "FAIL: $*" >&2
    exit 1
}

mkdir -p "$WORK"
rm -rf "$WORK/records" "$WORK"/*.std* "$WORK"/*.png
pg_start
# Every process of the prefix ends with the test, however it ends, and the server with them.
trap 'timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true; pg_remove' EXIT
wine_prefix

probe() {
    timeout 30 "$wine" "$WINPROBE" "$@" | tr -d '\r'
}

# In Wine's own desktop, covering the screen and kept open by a window of the probe's: windows
# placed on the screen and the keyboard with the active one, as on Windows.
timeout 30 "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null
timeout 30 "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1280x1024 /f >/dev/null
"$wine" "$WINPROBE" hold &
desktop_shown() {
    [ "$(probe taskbar)" = shown ]
}
eventually 30 desktop_shown || fail "no Wine desktop: $(probe taskbar)"

step "the store: set up and filled from a study's folder by the Linux program"
admin="$PG_HOST_CONN user=admin"
"$TIRVANE" --db-setup "$admin" >"$WORK/setup.out" 2>&1 || fail "--db-setup: $(cat "$WORK/setup.out")"
"$MAKE_RECORDS" "$WORK/records" >/dev/null
# The folder's damaged record is refused (status 1), the others taken.
"$TIRVANE" --db-import "$admin" "$WORK/records" >"$WORK/import.out" 2>&1 || true
grep -q "взято: [1-9]" "$WORK/import.out" || fail "import: $(cat "$WORK/import.out")"
pg_account psychologist tirvane_psychologist
pg_account station1 tirvane_station
stored_names() {
    pg_as psychologist "SELECT station || '/' || examination_id || '.csv' ||
        CASE WHEN finished THEN '' ELSE '.partial' END FROM tirvane.examinations ORDER BY 1"
}
in_store=$(stored_names)
[ "$(wc -l <<<"$in_store")" -ge 4 ] || fail "the store holds only: $in_store"

step "the psychologist's account: the service file, the password file and the CA's certificate in %APPDATA%\\postgresql"
appdata=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/postgresql
rm -rf "$appdata"
mkdir -p "$appdata"
printf '[lab]\nhost=localhost\nport=%s\ndbname=lab\nuser=psychologist\nsslmode=verify-full\n' \
    "$PG_PORT" >"$appdata/.pg_service.conf"
grep psychologist "$PGPASSFILE" >"$appdata/pgpass.conf"
cp "$PG_CA" "$appdata/root.crt"
desk_index="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/cache/tirvane/desk-index.sqlite"
rm -rf "$(dirname "$desk_index")"

# window_titled PREFIX: "L T R B X Y TITLE" of the first visible window whose title begins with
# PREFIX: its frame's edges, its client area's origin and its whole title.
window_titled() {
    probe windows | while read -r _ left top right bottom x y title; do
        if [[ $title == "$1"* ]]; then
            echo "$left $top $right $bottom $x $y $title"
            break
        fi
    done | grep .
}

# start_desk NAME ARGS...: the desk from the zip, its output in $WORK/NAME.stdout and .stderr.
start_desk() {
    local name=$1
    shift
    env -u TIRVANE_SETTINGS timeout 600 "$wine" "$PROGRAM_DIR/tirvane-desk.exe" "$@" \
        >"$WORK/$name.stdout" 2>"$WORK/$name.stderr" &
    desk_pid=$!
}

desk_ended() {
    ! kill -0 "$desk_pid" 2>/dev/null
}

# close_desk TITLE: closed as its window's Close does; its exit status must be 0.
close_desk() {
    probe close "$1" posted >/dev/null
    eventually 30 desk_ended || fail "the desk does not end"
    wait "$desk_pid" || fail "the desk's exit status $?"
}

# indexed: the names the desk has read from the store and keeps in its index, one a line.
# Read as a file that nothing writes: SQLite's locks under Wine are not the Linux ones, and a
# reader must never take a journal for its own.
indexed() {
    python3 - "$desk_index" <<'EOF' 2>/dev/null
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro&immutable=1", uri=True)
for (path,) in db.execute("SELECT path FROM records ORDER BY path"):
    print(path)
EOF
}

indexed_all() {
    [ "$(indexed)" = "$in_store" ]
}

step "the desk over service=lab: every examination of the store listed"
start_desk desk --scales "Z:$PROGRAM_DIR/demo-scales.txt" --database service=lab
desk_title="Tirvane: база данных лаборатории (service=lab)"
eventually 60 window_titled "$desk_title" >/dev/null || fail "no desk window: $(probe windows)"
eventually 60 indexed_all ||
    fail "the desk read $(indexed | tr '\n' ' ') of the store's $(tr '\n' ' ' <<<"$in_store"): $(cat "$WORK/desk.stderr")"
read -r _ _ _ desk_bottom desk_x desk_y _ < <(window_titled "$desk_title")
eventually 30 busy "$desk_x" "$desk_y" 900 500 || fail "the desk's window is not drawn"
screenshot desk-1-list

step "an examination found by its subject's name and opened: its report, read from the store"
# The filter has the keyboard when the desk starts.
xdotool type --delay 50 "Петров"
exam_title="12 — admin\\00000000-0000-4000-8000-000000000003.csv"
# The one row left is the list's first: double-clicked until it opens.
exam_opens() {
    window_titled "$exam_title" >/dev/null && return
    xdotool mousemove $((desk_x + 100)) $((desk_y + 96)) click --repeat 2 --delay 80 1
    eventually 5 window_titled "$exam_title" >/dev/null
}
eventually 60 exam_opens || fail "the examination did not open: $(probe windows)"
read -r exam_left _ _ exam_bottom _ < <(window_titled "$exam_title")
screenshot desk-2-examination

step "Исправить данные…: the sex corrected with a reason, written to the store"
correction_title="Исправление данных обследуемого"
# The button is at the window's bottom left; it does nothing until the record is read.
correction_opens() {
    window_titled "$correction_title" >/dev/null && return
    xdotool mousemove $((exam_left + 70)) $((exam_bottom - 27)) click 1
    eventually 3 window_titled "$correction_title" >/dev/null
}
eventually 60 correction_opens || fail "no correction dialog: $(probe windows)"
# The field is the sex, the new value the other one: the reason is two Tabs on.
sleep 1
xdotool key Tab Tab
xdotool type --delay 50 "пол перепутан при регистрации"
screenshot desk-3-correction
xdotool key Return
corrected() {
    [ "$(pg_as psychologist "SELECT field || ' ' || old_value || ' ' || new_value || ' ' || reason
        FROM tirvane.corrections WHERE examination_id = '00000000-0000-4000-8000-000000000003'")" = \
        "sex male female пол перепутан при регистрации" ]
}
eventually 30 corrected || fail "the store holds no such correction: $(pg_as psychologist "SELECT * FROM tirvane.corrections")"
# The window shows the record as corrected now.
screenshot desk-4-corrected

step "a second station's examination moves on in the desk by the server's notices alone"
# Another subject's examination under an id of its own, sent a statement at a time.
live_id=00000000-0000-4000-8000-0000000000a7
sed -e "s/00000000-0000-4000-8000-000000000003/$live_id/" -e 's/^12,Петров В\.Г\.,/77,Кузнецов Д.Е.,/' \
    "$WORK/records/20261222-083000_12.csv" >"$WORK/live.csv"
"$UPLOAD_RECORD" "$PG_HOST_CONN user=station1" "$WORK/live.csv" 40 >"$WORK/upload.out" 2>&1 &
upload_pid=$!
# live SUFFIX: the desk has read the examination under the name it has while SUFFIX.
live() {
    indexed | grep -qx ".*/$live_id\\.csv$1"
}
eventually 30 live .partial || fail "the desk did not hear of the examination in progress: $(indexed)"
eventually 60 live "" || fail "the desk did not hear that it finished: $(indexed)"
wait "$upload_pid" || fail "the second station: $(cat "$WORK/upload.out")"
# The whole list again, the examination's window closed and the filter emptied a key at a time.
probe close "$exam_title" posted >/dev/null
exam_closed() {
    ! window_titled "$exam_title" >/dev/null
}
eventually 10 exam_closed || fail "the examination's window stays"
xdotool mousemove $((desk_x + 300)) $((desk_y + 41)) click 1
xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
sleep 1
screenshot desk-5-list-after
close_desk "$desk_title"

step "a server whose certificate the lab's CA did not sign: refused, with the desk's message"
cp "$PG_DIR/other/ca.crt" "$appdata/root.crt"
start_desk refused --database service=lab
eventually 60 window_titled "$desk_title" >/dev/null || fail "no desk window: $(probe windows)"
# The server hears the desk turn its certificate down, and the desk's status bar says why.
refused() {
    grep -q "could not accept SSL connection: tlsv1 alert unknown ca" "$PG_DIR/log"
}
eventually 30 refused || fail "the server did not hear the desk refuse it: $(tail -5 "$PG_DIR/log")"
eventually 10 busy $((desk_x + 2)) $((desk_bottom - 30)) 700 16 || fail "no message in the status bar"
sleep 1
screenshot desk-6-refused
close_desk "$desk_title"
echo "the Windows desk over the store under Wine: all steps passed"

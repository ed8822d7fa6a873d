#!/usr/bin/env bash
# The installed Wayland station session, tirvane-cage-session, run as an unprivileged user in
# cage nested on this X server (cage refuses to run as root): the program fills cage's screen,
# the subject's escape keys change nothing, a whole examination is recorded, and the name typed
# on the US layout comes out in Cyrillic, as the Russian layout types it, and the code in Latin
# letters once left Alt+Shift has switched the layout. Whatever ends cage, the
# session starts it again; only a cage that cannot run at all ends the session.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v cage >/dev/null || fail "cage is missing: run scripts/install-deps.sh test"
command -v Xwayland >/dev/null || fail "Xwayland, which cage needs, is missing: run scripts/install-deps.sh test"
[ "$(id -u)" -eq 0 ] || {
    echo "SKIP: running the session as another, unprivileged user needs root"
    exit 0
}

# EditUser, the subject code's field.
readonly CODE_FIELD="471 250"

# The session's user: one with no privilege, and a home and runtime folder of its own.
user=nobody
# What the user runs and writes, in a folder the user can reach wherever the build lies (a
# checkout in a folder closed to others included); the results are seen from $WORK/results.
reach=$(mktemp -d /tmp/tirvane-cage.XXXXXX)
session_pid=""
cleanup() {
    [ -z "$session_pid" ] || kill "$session_pid" 2>/dev/null || true
    pkill -u "$user" -f "$INSTALLED/bin/tirvane" 2>/dev/null || true
    # The records stay for a person to look at, as every run's files do.
    rm -f "$WORK/results"
    cp -a "$results" "$WORK/results" 2>/dev/null || true
    rm -rf "$reach"
}
# session ARGS...: the installed session as $user, in the background, its pid in $session_pid.
session() {
    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
        DISPLAY="${SESSION_DISPLAY:-$DISPLAY}" WLR_BACKENDS=x11 LC_ALL=C.UTF-8 \
        TIRVANE_SETTINGS="$reach/no-settings.conf" \
        "$INSTALLED/bin/tirvane-cage-session" "$@" >"$WORK/session.log" 2>&1 &
    session_pid=$!
}
trap cleanup EXIT
chmod 0755 "$reach"
cp -a "$INSTALLED" "$reach/installed"
INSTALLED=$reach/installed
home=$reach/home
results=$reach/results
rm -rf "${WORK:?}/home" "$WORK/results"
mkdir -p "$home/runtime" "$results"
ln -s "$results" "$WORK/results"
chown -R "$user:" "$home" "$results"
chmod 0700 "$home/runtime"

# cage reads the keys by their codes, with a US layout of its own: xdotool must find each key
# there, and not on the Russian group of this server.
setxkbmap -layout us

step "the installed session, as $user, in cage on this X server"
session --results-dir "$results"

# program_pid: the program the session runs now, if any.
program_pid() {
    pgrep -u "$user" -f "^$INSTALLED/bin/tirvane --station" | head -n 1
}
program_runs() {
    [ -n "$(program_pid)" ]
}
eventually 20 program_runs || fail "the session started no program: $(cat "$WORK/session.log")"
# cage's output: the one window of the X server, with no name.
cage_window() {
    xwininfo -root -children | awk '/^ +0x/ {print $1; exit}'
}
eventually 20 test -n "$(cage_window)" || fail "cage's window did not show"
xdotool windowfocus --sync "$(cage_window)"
eventually 10 busy 0 0 1000 700 || fail "the program is not drawn"
screenshot 1-start
first=$(program_pid)

step "registration by keys; left Alt+Shift gives the code Latin letters; the name typed on the US keys comes out in Cyrillic"
xdotool key Return
eventually 5 busy $GB_SEX || fail "Enter did not show the sex choice"
xdotool key Tab alt+Down Down Down Return
eventually 5 busy $GB_NAME || fail "the name field did not appear"
# Into each field with the mouse, as an operator would.
xdotool mousemove $CODE_FIELD click 1
# A code in Latin letters: left Alt+Shift takes the Russian layout off, and puts it on again.
xdotool key alt+shift
xdotool type --delay 30 C77
xdotool mousemove $NAME_FIELD click 1
xdotool key alt+shift
# The keys of "Иванова И.И." on a Russian keyboard.
xdotool type --delay 30 "Bdfyjdf B/B/"
screenshot 2-registration
xdotool key Return
eventually 5 busy $INSTRUCTION || fail "no instruction in view"
xdotool key F1
eventually 10 busy $GB_ANSWER || fail "no answer buttons after F1"
answer_alternately 2 1 10
eventually 10 rows_are 2 || fail "statements 1-2 not recorded"

step "the subject's escape keys reach nothing but the program"
n=2
for keys in alt+F4 alt+Tab super ctrl+alt+BackSpace ctrl+alt+F2 alt+F2 ctrl+q; do
    xdotool key "$keys"
    sleep 0.3
    [ "$(program_pid)" = "$first" ] || fail "after $keys the program is not the one that ran"
    n=$((n + 1))
    xdotool key $((n % 2)) Return
    eventually 10 rows_are $n || fail "after $keys statement $n was not recorded"
done
screenshot 3-after-the-keys

step "the whole examination recorded, the name in Cyrillic"
answer_alternately 434 $((n + 1)) 5
finished() {
    [ -n "$(find "$results" -name '*_C77.csv')" ]
}
eventually 30 finished || fail "no finished record: $(ls "$results")"
screenshot 4-closing-screen
python3 - "$results"/*_C77.csv <<'PYTHON' || fail "the record is not the examination's"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
assert len(rows) == 434, len(rows)
assert [int(r["statement"]) for r in rows] == list(range(1, 435))
assert [r["answer"] for r in rows] == [str(n % 2) for n in range(1, 435)]
assert {(r["subject_code"], r["subject_name"], r["sex"]) for r in rows} == {
    ("C77", "Иванова И.И.", "female")}, rows[0]
PYTHON

step "Esc on the closing screen ends the program; the session starts a fresh one"
xdotool key Escape
next_program() {
    program_runs && [ "$(program_pid)" != "$first" ]
}
eventually 20 next_program || fail "the session did not start the program again"
eventually 10 busy 0 0 1000 700 || fail "the new program is not drawn"
eventually 5 plain $GB_SEX || fail "the new program does not show the empty start screen"
screenshot 5-fresh-start

step "cage killed: the session starts it again, with a fresh program"
# This session's own cage, its child: other sessions may run beside it.
cage_pid() {
    pgrep -P "$session_pid" -x cage
}
second=$(program_pid)
old_cage=$(cage_pid)
[ -n "$old_cage" ] || fail "no cage runs"
kill -KILL "$old_cage"
new_cage() {
    [ -n "$(cage_pid)" ] && [ "$(cage_pid)" != "$old_cage" ]
}
eventually 20 new_cage || fail "cage was not started again: $(cat "$WORK/session.log")"
kill -0 "$session_pid" 2>/dev/null || fail "the session ended with cage"
# The program loses its display with cage, and ends; until then a new one is a second copy.
eventually 20 test ! -e "/proc/$second" || fail "the program outlived cage"
eventually 30 program_runs || fail "no fresh program after cage was killed"
eventually 20 test -n "$(cage_window)" || fail "cage's window did not show again"
eventually 10 busy 0 0 1000 700 || fail "the program is not drawn after cage was killed"
screenshot 6-after-cage-killed

step "a cage that cannot run at all: the session gives up after a few tries, with cage's status"
kill "$session_pid"
status=0
wait "$session_pid" || status=$?
[ "$status" -eq 0 ] || fail "the session ended by TERM: status $status"
session_pid=""
SESSION_DISPLAY=:9999 session --results-dir "$results"
ended() {
    ! kill -0 "$session_pid" 2>/dev/null
}
eventually 30 ended || fail "the session goes on trying a cage that cannot run"
status=0
wait "$session_pid" || status=$?
session_pid=""
[ "$status" -ne 0 ] || fail "the session gave up with status 0"

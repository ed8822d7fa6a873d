#!/usr/bin/env bash
# The installed station session on an X server with no window manager: it sets the layouts
# us,ru, and whenever the program ends (Esc on the start screen, Esc on the closing screen after
# a whole examination) a fresh one takes its place; ended itself, it ends the program with it.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

session=$INSTALLED/bin/tirvane-session
[ -x "$session" ] || fail "$session is not installed"
grep -qx "Exec=tirvane-session" "$INSTALLED/share/xsessions/tirvane.desktop" ||
    fail "the session entry does not start tirvane-session"

finished_record() {
    [ -n "$(find "$WORK/results" -name '*_52.csv' ! -name '*.partial.csv')" ]
}

step "the session sets the layouts us,ru and starts the program"
setxkbmap -layout de
rm -rf "$WORK/results"
"$session" --results-dir "$WORK/results" >"$WORK/stdout" 2>"$WORK/stderr" &
# The session is what the lib's exit trap ends.
PROGRAM_PID=$!
fresh_program
setxkbmap -query | grep -qE '^layout: +us,ru$' || fail "the layouts are: $(setxkbmap -query)"

step "Esc on the start screen: a fresh program"
xdotool key Escape
fresh_program "$PID"

step "a whole examination, then Esc on the closing screen: a fresh program"
register 52
start_test
answer_alternately 434
eventually 20 finished_record || fail "no finished record"
screenshot 1-closing
xdotool key Escape
fresh_program "$PID"
screenshot 2-fresh-start

step "the session ended: the program ends with it"
kill "$PROGRAM_PID"
eventually 10 test ! -e "/proc/$PID" || fail "the program outlived its session"
expect_exit 0

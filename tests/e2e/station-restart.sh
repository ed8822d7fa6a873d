#!/usr/bin/env bash
# The station's unit, as far as a machine without systemd can run it: the unit's own ExecStart
# (startx with the installed tirvane-session) on an Xvfb in place of the console's X server,
# started again RestartSec after it ends as Restart=always does. Whichever process of the session
# is killed (the program, the session script, the X server), a fresh start screen comes back and
# nothing else is ever on the screen. What systemd itself adds (the login session on the console,
# the X server without root, ending what is left of the session) is not run here.
# The environment names the installed files (INSTALLED), the unit (UNIT) and WORK.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

session=$INSTALLED/bin/tirvane-session
[ -x "$session" ] || fail "$session is not installed"
command -v startx >/dev/null || fail "startx is missing: run scripts/install-deps.sh test"
grep -qx 'Restart=always' "$UNIT" || fail "the unit does not restart always"
restart_sec=$(sed -n 's/^RestartSec=//p' "$UNIT")
[ -n "$restart_sec" ] || fail "the unit has no RestartSec"
# ExecStart up to the server's arguments, the installed session for the package's.
read -r -a start < <(sed -n 's/^ExecStart=\(.*\) -- .*/\1/p' "$UNIT")
[ "${start[*]}" = "/usr/bin/startx /usr/bin/tirvane-session" ] ||
    fail "the unit starts something else: ${start[*]}"
start[1]=$session

# startx has to name the display before its server starts, so -displayfd cannot pick it: a
# number far above those -displayfd hands out, free now; the server's lock file then tells
# whether the server on it is ours.
display=""
for _ in $(seq 50); do
    n=$((700 + RANDOM % 300))
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || fail "no free display number"

export HOME=$WORK/home XAUTHORITY=$WORK/home/.Xauthority
unset XDG_VTNR
rm -rf "$WORK/home" "$WORK/results" "$WORK/stop"
mkdir -p "$WORK/home"
export RESTART_SEC=$restart_sec
# The restarter and all it starts form one session (xinit gives the server and the client process
# groups of their own), ended with the test.
setsid bash -c '
    until [ -e "$WORK/stop" ]; do
        "$@"
        sleep "$RESTART_SEC"
    done' restarter "${start[@]}" --results-dir "$WORK/results" -- /usr/bin/Xvfb ":$display" \
    -screen 0 1280x1024x24 -nolisten tcp >"$WORK/session.log" 2>&1 &
restarter=$!
all_ended() {
    ! pgrep -s "$restarter" >/dev/null
}
# Asked to end first, so that the X server removes its lock file.
end_all() {
    touch "$WORK/stop"
    pkill -TERM -s "$restarter" 2>/dev/null || true
    eventually 5 all_ended || pkill -KILL -s "$restarter" 2>/dev/null || true
}
trap end_all EXIT

# x_server: the pid of the X server on the display, when it is one the restarter started.
x_server() {
    local pid
    pid=$(tr -d ' ' <"/tmp/.X$display-lock" 2>/dev/null) || return 1
    [ -n "$pid" ] && [ "$(ps -o sid= -p "$pid" | tr -d ' ')" = "$restarter" ] && echo "$pid"
}

# session_pid: the session script under the restarter's startx.
session_pid() {
    pgrep -s "$restarter" -f "^/bin/sh $session" | head -n 1
}

# back_after WHAT OLD_PID: a fresh program on our own server once OLD_PID has gone, alone on the
# screen; says how long it took.
back_after() {
    local began=$SECONDS
    eventually 30 test ! -e "/proc/$2" || fail "$1 $2 did not end"
    eventually 30 x_server >/dev/null || fail "no X server of ours after $1 ended"
    SERVER=$(x_server)
    export DISPLAY=:$display
    fresh_program "$3"
    local others
    others=$(xdotool search --onlyvisible --name '.' | grep -vx "$MAIN" || true)
    [ -z "$others" ] || fail "other windows on the screen: $others"
    echo "   the start screen back $((SECONDS - began)) s after $1 ended"
}

step "the unit's command: the X server, the session and a fresh start screen"
eventually 30 x_server >/dev/null || fail "no X server started: $(cat "$WORK/session.log")"
SERVER=$(x_server)
export DISPLAY=:$display
fresh_program
screenshot 1-start

step "the program killed in the middle of a test: a fresh start screen"
register 61
start_test
eventually 10 compgen -G "$WORK/results/*_61.csv.partial" >/dev/null || fail "no record"
kill -KILL "$PID"
back_after "the program" "$PID" "$PID"
screenshot 2-after-program

step "the session script killed: the X server ends with it, and the whole comes back"
old_server=$SERVER old_program=$PID
script=$(session_pid) || fail "no session script"
kill -KILL "$script"
back_after "the session script" "$script" "$old_program"
[ "$SERVER" != "$old_server" ] || fail "the X server was not started again"
screenshot 3-after-session

step "the X server killed: the whole comes back"
old_server=$SERVER old_program=$PID
kill -KILL "$old_server"
back_after "the X server" "$old_server" "$old_program"
screenshot 4-after-server

# shellcheck shell=bash
# Shared by the end-to-end scripts, which run on an X server of their own (with-xvfb.sh) with no
# window manager. The environment names the program (TIRVANE), the X helper (XPROBE) and a
# folder for the run's files and screenshots (WORK), which are kept for a person to look at.
# Places on the screen are words to split, "x y" or "x y width height":
# shellcheck disable=SC2086,SC2034
set -euo pipefail
export LC_ALL=C.UTF-8

# Where the main window's controls lie on the screen: the window covers it from (0, 0).
readonly SEX_ARROW="457 164"   # the drop-down button of cbSex
readonly NAME_FIELD="339 338"  # EditPassword
readonly QUESTION="142 484"    # the first line of mQuestion
readonly AWAY="700 520"        # a place with no control, to leave the pointer at
# x y width height
readonly GB_SEX="303 120 338 73"
readonly GB_NAME="303 296 338 73"
readonly GB_ANSWER="272 592 473 103"
readonly INSTRUCTION="16 32 990 351"

PROGRAM_PID=""
trap '[ -z "$PROGRAM_PID" ] || kill "$PROGRAM_PID" 2>/dev/null || true' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

step() {
    echo "-- $*"
}

# eventually SECONDS COMMAND...: succeeds as soon as COMMAND does; fails once the time is up.
eventually() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# start_program ARGS...: the program in the background, its output in $WORK/stdout and stderr,
# its examination records in $WORK/results.
start_program() {
    "$TIRVANE" --results-dir "$WORK/results" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
    PROGRAM_PID=$!
}

# ended PID: the child PID has ended. One that has ended stays a zombie ("Z") until it is waited
# for.
ended() {
    [ ! -e "/proc/$1" ] || [ "$(cut -d' ' -f3 "/proc/$1/stat")" = Z ]
}

program_ended() {
    ended "$PROGRAM_PID"
}

# The sound player's module, which the program loads once its window is up.
sound_player_loaded() {
    grep -q '/tirvane-sound\.so$' "/proc/$PROGRAM_PID/maps"
}

# expect_exit STATUS
expect_exit() {
    eventually 20 program_ended || fail "the program is still running"
    local status=0
    wait "$PROGRAM_PID" || status=$?
    PROGRAM_PID=""
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# window_id TITLE: the visible window of exactly that title, once there is one.
window_id() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

window_shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null
}

window_hidden() {
    ! window_shown "$1"
}

# geometry_of WINDOW: "x y width height"
geometry_of() {
    xdotool getwindowgeometry --shell "$1" |
        awk -F= '{v[$1] = $2} END {print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]}'
}

group_is() {
    [ "$("$XPROBE" group)" = "$1" ]
}

pointer_at() {
    [ "$(xdotool getmouselocation | cut -d' ' -f1,2)" = "x:$1 y:$2" ]
}

leave_pointer_away() {
    xdotool mousemove $AWAY
    eventually 5 pointer_at $AWAY
}

# screenshot NAME: the whole screen as $WORK/NAME.png.
screenshot() {
    xwd -root -silent | convert xwd:- "png:$WORK/$1.png"
}

# plain X Y WIDTH HEIGHT: true when that rectangle of the screen has a single colour.
plain() {
    [ "$(xwd -root -silent | convert xwd:- -crop "${3}x${4}+${1}+${2}" +repage -format %k info:)" = 1 ]
}

busy() {
    ! plain "$@"
}

# popup_geometry: "x y width height" of the drop-down or menu on top, once one shows.
popup_geometry() {
    eventually 5 "$XPROBE" popup >/dev/null || fail "no popup opened"
    "$XPROBE" popup
}

# selection NAME: the text a selection (PRIMARY, CLIPBOARD) holds.
selection() {
    "$XPROBE" selection "$1"
}

# selection_is NAME TEXT, selection_holds NAME TEXT: the selection NAME is, or holds, TEXT. Both
# read the selection afresh at every call, so that eventually retries against the current one.
selection_is() {
    [ "$(selection "$1" 2>/dev/null)" = "$2" ]
}
selection_holds() {
    selection "$1" 2>/dev/null | grep -qF -- "$2"
}

# start_main_window ARGS...: the program started and its window, in $MAIN, given the focus as a
# window manager would, once it is drawn (a window not drawn yet would pass for an empty one).
start_main_window() {
    start_program "$@"
    MAIN=$(window_id Tirvane) || fail "no window titled Tirvane"
    xdotool windowfocus --sync "$MAIN"
    eventually 5 busy 0 0 1280 1024 || fail "the window is not drawn"
}

# program_pid: the process that shows the window titled Tirvane, once there is one.
program_pid() {
    local window
    window=$(window_id Tirvane) || return 1
    xdotool getwindowpid "$window"
}

# fresh_program [OLD_PID]: the program that took the place of OLD_PID, its start screen drawn
# and empty; its window in MAIN, its process in PID.
fresh_program() {
    if [ -n "${1:-}" ]; then
        eventually 20 test ! -e "/proc/$1" || fail "program $1 did not end"
    fi
    PID=$(program_pid) || fail "no program was started"
    [ "$PID" != "${1:-}" ] || fail "the same program is still there"
    MAIN=$(window_id Tirvane)
    # No window manager gives it the focus: the keys reach it as the window under the pointer.
    eventually 5 busy 0 0 1280 1024 || fail "the window is not drawn"
    eventually 5 plain 20 20 1240 980 || fail "the start screen is not empty"
}

# register CODE: from the empty start screen to the instruction, as an operator would, checking
# the keyboard layouts and the pointer on the way.
register() {
    step "Enter on the start screen switches to subject entry: Russian layout"
    eventually 5 group_is 0 || fail "the layout after start is not us"
    xdotool key Return
    eventually 5 group_is 1 || fail "the layout for subject entry is not ru"

    step "the sex picked with the mouse"
    xdotool mousemove $SEX_ARROW click 1
    local x y width height
    read -r x y width height < <(popup_geometry)
    # Two items, "Мужской" and "Женский".
    xdotool mousemove $((x + width / 2)) $((y + height * 3 / 4)) click 1
    eventually 5 busy $GB_NAME || fail "the name field did not appear"

    step "code and name typed; a raw keycode 24 gives й"
    xdotool type --delay 20 "$1"
    xdotool mousemove $NAME_FIELD click 1
    "$XPROBE" keys 24
    xdotool key ctrl+a ctrl+c
    eventually 5 selection_is CLIPBOARD "й" ||
        fail "keycode 24 typed '$(selection CLIPBOARD)' into the name field, not й"
    # Typed over the selected letter.
    xdotool type --delay 20 "Йорданов И.И."
    eventually 5 group_is 1 || fail "typing changed the layout"

    step "Enter completes registration: the pointer goes to the corner"
    leave_pointer_away
    xdotool key Return
    eventually 5 pointer_at 0 0 || fail "the pointer is not at (0, 0) after registration"
}

# answer_alternately LAST [FIRST [DELAY]]: statements FIRST (1 unless given) to LAST answered
# with the keys, "Да" for the odd ones and "Нет" for the even ones, each left with Enter; DELAY
# milliseconds (2 unless given) between the keys.
answer_alternately() {
    local keys=()
    for ((n = ${2:-1}; n <= $1; n++)); do
        keys+=($((n % 2)) Return)
    done
    xdotool key --delay "${3:-2}" "${keys[@]}"
}

# start_test: F1 from the instruction; the pointer goes to the corner.
start_test() {
    eventually 5 busy $INSTRUCTION || fail "no instruction in view"
    leave_pointer_away
    xdotool key F1
    eventually 5 pointer_at 0 0 || fail "the pointer is not at (0, 0) after F1"
}

# statement_read N: statement N of the statements file as the subject that register enters, a
# woman, reads it: each {masculine|feminine} mark in its feminine form.
statement_read() {
    sed -n "${1}p" "$STATEMENTS" | sed -E 's/\{[^{|}]+\|([^{|}]+)\}/\1/g'
}

# statement_shown TEXT: the statement on screen, selected with a triple click, is TEXT.
statement_shown() {
    xdotool mousemove $QUESTION click --repeat 3 --delay 60 1
    eventually 5 selection_is PRIMARY "$1" ||
        fail "the statement shown is '$(selection PRIMARY)', not '$1'"
}

# refused: the program refused to start: a message box and no main window; OK ends it with 2.
refused() {
    local box
    box=$(window_id Tirvane) || fail "no message box"
    # The box has the main window's title: one window of that title, and it is the box.
    [ "$(xdotool search --onlyvisible --name '^Tirvane$' | wc -l)" -eq 1 ] ||
        fail "a main window opened"
    screenshot "$1"
    read -r _ _ _ height < <(geometry_of "$box")
    [ "$height" -lt 1024 ] || fail "the message box is taller than the screen"
    xdotool windowfocus --sync "$box" key Return
    expect_exit 2
}

expect_stderr() {
    grep -qF -- "$1" "$WORK/stderr" || fail "standard error lacks '$1': $(cat "$WORK/stderr")"
}

# partial_rows: the number of statements in the one partial file, once there is one.
partial_rows() {
    local files=("$WORK"/results/*.csv.partial)
    [ -f "${files[0]}" ] || { echo 0; return; }
    python3 -c 'import csv, sys; print(len(list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))))' "${files[0]}"
}

rows_are() {
    [ "$(partial_rows)" = "$1" ]
}

# to_statement_after LEFT: a new examination of subject R-5, driven until statement LEFT + 1 is on
# screen with an answer chosen and statements 1..LEFT are in the partial file.
to_statement_after() {
    rm -rf "$WORK/results"
    start_main_window
    register R-5
    start_test
    answer_alternately "$1"
    xdotool key 1
    eventually 10 rows_are "$1" || fail "the partial file holds $(partial_rows) statements"
}

# start_sound_server: a PulseAudio server of the test's own whose only output is a null sink, its
# process in $SERVER_PID, once it listens at $WORK/pulse/native. It listens in $WORK only, so
# that no other test or session hears of it.
start_sound_server() {
    command -v pulseaudio >/dev/null || fail "pulseaudio is missing: run scripts/install-deps.sh test"
    rm -rf "$WORK/pulse"
    mkdir -m 700 -p "$WORK/pulse"
    XDG_RUNTIME_DIR=$WORK/pulse HOME=$WORK/pulse pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --use-pid-file=no \
        -L "module-native-protocol-unix socket=$WORK/pulse/native" \
        -L "module-null-sink sink_name=nowhere" >"$WORK/pulse.log" 2>&1 &
    SERVER_PID=$!
    eventually 20 test -S "$WORK/pulse/native" || fail "the sound server did not start"
}

# start_openbox: openbox as it comes, with a configuration folder of its own in $WORK, once it
# manages the screen; ended with the script.
start_openbox() {
    command -v openbox >/dev/null || fail "openbox is missing: run scripts/install-deps.sh test"
    rm -f "$WORK/openbox-ready"
    XDG_CONFIG_HOME=$WORK/config openbox --startup "touch $WORK/openbox-ready" \
        >"$WORK/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    trap 'kill "$OPENBOX_PID" 2>/dev/null; [ -z "$PROGRAM_PID" ] || kill "$PROGRAM_PID" 2>/dev/null || true' EXIT
    eventually 20 test -e "$WORK/openbox-ready" || fail "openbox did not start"
}

# showing_desktop: 1 while the window manager hides every window to show the desktop, else 0.
showing_desktop() {
    xprop -root _NET_SHOWING_DESKTOP | sed -n 's/^_NET_SHOWING_DESKTOP(CARDINAL) = //p'
}

# close_window: the close request of a window manager's close box.
close_window() {
    "$XPROBE" close "$MAIN"
}

#!/usr/bin/env bash
# The installed program, started from its desktop entry under a window manager (openbox, as it
# comes): from the end of registration until Esc leaves the closing screen the window manager's
# shortcuts do not act, and what other programs do to the window (minimize it, switch the
# desktop, cover it) does not last; the program's own About box still comes up above it; the
# answers go on being recorded throughout.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v xlogo >/dev/null || fail "xlogo is missing: run scripts/install-deps.sh test"

# The command of the installed desktop entry, found on a PATH that has the installed programs.
entry=$INSTALLED/share/applications/tirvane.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
TIRVANE=$(PATH="$INSTALLED/bin:$PATH" command -v "$exec_line") ||
    fail "the desktop entry's command '$exec_line' is not installed"
[ "$TIRVANE" = "$INSTALLED/bin/tirvane" ] || fail "the desktop entry starts $TIRVANE"

step "openbox with its own configuration"
start_openbox

desktop_is() {
    [ "$(xdotool get_desktop)" = "$1" ]
}

on_top() {
    "$XPROBE" ontop "$MAIN" 2>/dev/null
}

# rows_are N: the partial record holds N statements.
rows_are() {
    local files=("$WORK"/results/*.csv.partial)
    [ -f "${files[0]}" ] &&
        [ "$(python3 -c 'import csv, sys; print(len(list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))))' "${files[0]}")" = "$1" ]
}

# answer N DIGIT: DIGIT and Enter for statement N; it is recorded.
answer() {
    xdotool key "$2" Return
    eventually 10 rows_are "$1" || fail "statement $1 was not recorded"
}

full_screen() {
    [ "$(geometry_of "$MAIN")" = "0 0 1280 1024" ]
}

# still_locked WHAT: the window shows over everything and covers the screen, on the first
# desktop; the program runs.
still_locked() {
    eventually 5 on_top || fail "after $1 the window is not on top: $("$XPROBE" ontop "$MAIN" 2>&1)"
    eventually 5 full_screen || fail "after $1 the window lies at $(geometry_of "$MAIN")"
    desktop_is 0 || fail "after $1 the desktop is $(xdotool get_desktop)"
    ! "$XPROBE" popup >/dev/null 2>&1 || fail "after $1 a menu is open"
    ! program_ended || fail "after $1 the program has ended"
}

rm -rf "$WORK/results"
start_main_window
eventually 10 on_top || fail "the window is not on top at start: $("$XPROBE" ontop "$MAIN" 2>&1)"
eventually 5 sound_player_loaded || fail "the installed program did not load its sound player"

step "before registration the window manager has its shortcuts"
# A window manager just started may miss the first key.
for _ in 1 2 3; do
    xdotool key ctrl+alt+Right
    ! eventually 3 desktop_is 1 || break
done
desktop_is 1 || fail "openbox did not act on Ctrl+Alt+Right: the test cannot tell"
xdotool key ctrl+alt+Left
eventually 5 desktop_is 0 || fail "openbox did not come back to the first desktop"
xdotool windowactivate --sync "$MAIN"

register 31
start_test
statement_shown "$(statement_read 1)"
answer 1 1

n=1
for keys in super+d ctrl+alt+Right alt+Tab alt+space alt+F4; do
    step "$keys during the test does nothing but reach the window"
    xdotool key "$keys"
    n=$((n + 1))
    answer $n $((n % 2))
    still_locked "$keys"
done
screenshot 1-after-the-shortcuts

step "minimized by another program, the window comes back"
xdotool windowminimize "$MAIN"
still_locked "the minimize request"
n=$((n + 1))
answer $n 1

step "the desktop shown by another program, the window comes back"
"$XPROBE" showdesktop
still_locked "the desktop shown"
[ "$(showing_desktop)" = 0 ] || fail "the window manager still shows the desktop"
n=$((n + 1))
answer $n 0

step "the desktop switched by another program, the window is still there"
xdotool set_desktop 1
eventually 5 desktop_is 1 || fail "the desktop did not switch"
eventually 5 on_top || fail "the window is not shown on the second desktop"
xdotool set_desktop 0
eventually 5 desktop_is 0 || fail "the desktop did not switch back"
n=$((n + 1))
answer $n 1

step "covered by another program's window, the window comes back on top"
xlogo -geometry 1280x1024+0+0 &
xlogo_pid=$!
eventually 10 xdotool search --sync --onlyvisible --class xlogo >/dev/null ||
    fail "xlogo did not show"
still_locked "a window over it"
n=$((n + 1))
answer $n 0
kill "$xlogo_pid"
screenshot 2-after-the-others

step "the record holds every answer in order"
python3 - "$WORK"/results/*.csv.partial <<'PYTHON' || fail "the record is not as answered"
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
assert [r["answer"] for r in rows] == ["1", "0"] * 5, rows
assert all(r["subject_code"] == "31" for r in rows), rows
PYTHON

step "the About box comes up above the window with the keyboard during the test"
xdotool mousemove 1100 800 click 3
read -r x y width height < <(popup_geometry)
xdotool mousemove $((x + width / 2)) $((y + height / 4)) click 1
ABOUT=$(window_id "О программе") || fail "the About box did not open"
sleep 0.5
eventually 5 "$XPROBE" ontop "$ABOUT" || fail "the About box is covered: $("$XPROBE" ontop "$ABOUT" 2>&1)"
screenshot 3-about-during-the-test
xdotool key Return
eventually 5 window_hidden "О программе" || fail "Enter did not close the About box"
still_locked "the About box"
n=$((n + 1))
answer $n 1

step "the closing screen stays locked: the shortcuts do not act, nothing but Esc leaves it"
answer_alternately 434 $((n + 1)) 10
finished_record() {
    [ -n "$(find "$WORK/results" -name '*_31.csv')" ]
}
eventually 20 finished_record || fail "no finished record"
for keys in super+d ctrl+alt+Right alt+Tab alt+space alt+F4 Return space F1; do
    xdotool key "$keys"
    sleep 0.2
    still_locked "$keys on the closing screen"
done
screenshot 4-closing-screen-after-the-shortcuts

step "Esc, the operator's, leaves the closing screen: exit status 0"
xdotool key Escape
expect_exit 0

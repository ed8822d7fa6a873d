#!/usr/bin/env bash
# The program's own boxes come up above the full-screen window and get the keyboard, also while
# the station is locked: the About box during the test and on the closing screen, and the close
# box, which the closing screen's Esc brings up when the answers could not be written, once the
# operator's notice is removed. The lock holds through the closing screen until Esc leaves it.
# With no window manager, or under the one WM names (openbox): then, while a box or the notice
# is up, the window manager's shortcuts do nothing, and after a box the window has the keyboard.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# The fallback folder cannot be made: a file stands where its parent would be.
export XDG_DATA_HOME="$WORK/no-data/share"
# The operator's notice, below the closing lines.
readonly NOTICE="40 440 800 150"

on_top() {
    "$XPROBE" ontop "$1" 2>/dev/null
}

focus_is() {
    [ "$(xdotool getwindowfocus)" = "$1" ]
}

# wm_keys_do_nothing WHAT WINDOW: with WHAT up, the window manager's shortcuts neither hide the
# windows to show the desktop, nor switch the desktop, nor open a menu or run a program; WINDOW
# stays on top with the keyboard.
wm_keys_do_nothing() {
    [ -n "${WM:-}" ] || return 0
    # Keys that a box of the program's own takes no notice of.
    xdotool key super+d super+F2 super+e
    sleep 0.5
    [ "$(showing_desktop)" = 0 ] || fail "with $1 up, Super+D hid the windows"
    [ "$(xdotool get_desktop)" = 0 ] || fail "with $1 up, Super+F2 switched the desktop"
    ! "$XPROBE" popup >/dev/null 2>&1 || fail "with $1 up, a menu opened"
    on_top "$2" || fail "with $1 up, the window is covered: $("$XPROBE" ontop "$2" 2>&1)"
    focus_is "$2" || fail "with $1 up, the keyboard is with $(xdotool getwindowfocus), not $2"
}

# open_about NAME: "О программе" chosen from the window's context menu, opened where no memo
# lies; the box, in $ABOUT, shows above everything and has the keyboard.
open_about() {
    xdotool mousemove 1100 800 click 3
    local x y width height
    read -r x y width height < <(popup_geometry)
    # "О программе" fills the upper half of the menu.
    xdotool mousemove $((x + width / 2)) $((y + height / 4)) click 1
    ABOUT=$(window_id "О программе") || fail "the About box did not open"
    # Longer than the lock's regular look, which puts back what covers the window.
    sleep 0.5
    eventually 5 on_top "$ABOUT" || fail "the About box is covered: $("$XPROBE" ontop "$ABOUT" 2>&1)"
    screenshot "$1"
    [ "$(xdotool getwindowfocus)" = "$ABOUT" ] || fail "the About box has not the keyboard"
}

# close_box: the visible window titled Tirvane that is not the main window, if any.
close_box() {
    xdotool search --onlyvisible --name '^Tirvane$' | grep -v "^$MAIN\$" | head -n 1
}

close_box_shown() {
    [ -n "$(close_box)" ]
}

# remove_notice: a click on "Скрыть сообщение", at the notice's lower right.
remove_notice() {
    xdotool mousemove 882 651 click 1
    eventually 5 plain $NOTICE || fail "the notice is still in view"
    leave_pointer_away
}

# Enter presses its OK: the box goes, and the main window is on top again.
leave_about() {
    xdotool key Return
    eventually 5 window_hidden "О программе" || fail "Enter did not close the About box"
    eventually 5 on_top "$MAIN" || fail "the window is not on top after the About box"
    eventually 5 focus_is "$MAIN" || fail "the window has not the keyboard after the About box"
}

rm -rf "$WORK/results" "$WORK/no-data"
touch "$WORK/no-data"
if [ -n "${WM:-}" ]; then
    step "$WM with its own configuration"
    start_openbox
fi
start_main_window
if [ -n "${WM:-}" ]; then
    step "before registration Super+D shows the desktop, so the test can tell"
    # A window manager just started may miss the first key.
    for _ in 1 2 3; do
        xdotool key super+d
        ! eventually 3 test "$(showing_desktop)" = 1 || break
    done
    [ "$(showing_desktop)" = 1 ] || fail "$WM did not act on Super+D"
    xdotool key super+d
    eventually 5 test "$(showing_desktop)" = 0 || fail "$WM did not show the windows again"
    xdotool windowactivate --sync "$MAIN"
fi
register 41
start_test
answer_alternately 3
eventually 10 rows_are 3 || fail "statements 1-3 not recorded"

step "during the test the About box comes up above the window with the keyboard"
open_about 1-about-during-test
wm_keys_do_nothing "the About box" "$ABOUT"
leave_about
answer_alternately 5 4
eventually 10 rows_are 5 || fail "the answers after the About box were not recorded"

step "the results folder cannot be used any more, nor the fallback: the operator is told"
rm -rf "$WORK/results"
touch "$WORK/results"
answer_alternately 434 6
eventually 20 busy $NOTICE || fail "no notice for the operator on the closing screen"
screenshot 2-closing-screen

step "on the closing screen the About box comes up above the window with the keyboard"
wm_keys_do_nothing "the notice" "$MAIN"
open_about 3-about-on-the-closing-screen
wm_keys_do_nothing "the About box on the closing screen" "$ABOUT"
leave_about

step "the closing screen keeps the keyboard: no key but Esc leaves it"
xdotool key Return space F1 1 0 alt+F4 ctrl+alt+BackSpace
sleep 0.5
! program_ended || fail "a key other than Esc ended the program"
on_top "$MAIN" || fail "the window is not on top"

step "Esc leaves the notice in view; removed with the mouse, Esc brings up the close box above the window; Enter keeps the window"
xdotool key Escape
sleep 0.5
! program_ended || fail "Esc ended the program with the notice in view"
busy $NOTICE || fail "Esc took the notice away"
remove_notice
xdotool key Escape
eventually 5 close_box_shown || fail "no close box"
BOX=$(close_box)
eventually 5 on_top "$BOX" || fail "the close box is covered: $("$XPROBE" ontop "$BOX" 2>&1)"
screenshot 4-close-box
wm_keys_do_nothing "the close box" "$BOX"
xdotool key Return
eventually 5 eval '! close_box_shown' || fail "Enter did not answer the close box"
! program_ended || fail "\"Не закрывать\" ended the program"

step "the write tried again on closing failed again: told anew; Esc, and \"Закрыть\" chosen: status 0"
eventually 5 busy $NOTICE || fail "the notice did not tell of the failed retry"
screenshot 5-told-again
remove_notice
xdotool key Escape
eventually 5 close_box_shown || fail "no close box the second time"
BOX=$(close_box)
eventually 5 on_top "$BOX" || fail "the close box is covered the second time"
wm_keys_do_nothing "the close box the second time" "$BOX"
xdotool key Tab Return
expect_exit 0

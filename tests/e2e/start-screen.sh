#!/usr/bin/env bash
# The empty start screen: Esc ends the program; the context menu's "О программе" opens the About
# box, whose OK reveals the sex choice; the About box left open does not keep the program running.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

step "the sound player loads once the window is up; Esc on the empty start screen: exit status 0"
start_main_window
eventually 5 sound_player_loaded || fail "the sound player's module is not loaded"
xdotool key Escape
expect_exit 0

# open_about: "О программе" chosen from the main window's context menu; the box in $ABOUT.
open_about() {
    xdotool mousemove 900 300 click 3
    local x y width height
    read -r x y width height < <(popup_geometry)
    screenshot "$1"
    # The leading separator is not drawn: "О программе" fills the upper half of the menu, above
    # "Продолжить обследование…".
    xdotool mousemove $((x + width / 2)) $((y + height / 4)) click 1
    ABOUT=$(window_id "О программе") || fail "the About box did not open"
}

step "the context menu holds \"О программе\", which opens the About box"
start_main_window
eventually 5 plain $GB_SEX || fail "the sex choice shows before OK"
open_about 1-context-menu
screenshot 2-about

step "OK hides the About box and reveals the sex choice"
read -r x y width height < <(geometry_of "$ABOUT")
# OKButton at 111, 196, 75 × 25.
xdotool mousemove $((x + 148)) $((y + 208)) click 1
eventually 5 window_hidden "О программе" || fail "the About box is still shown"
eventually 5 busy $GB_SEX || fail "OK did not reveal the sex choice"
screenshot 3-sex-choice

step "closing the main window with the About box open ends the program"
open_about 4-context-menu-again
close_window
expect_exit 0

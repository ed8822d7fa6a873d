#!/usr/bin/env bash
# The empty start screen: Esc ends the program; the context menu's "О программе" opens the About
# box, whose OK reveals the sex choice; the About box left open does not keep the program running.
# In the registration's fields left Alt+Shift switches the layout; a code that mixes Cyrillic and
# Latin look-alike letters is refused in a box.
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

# EditUser, the subject code's field.
readonly CODE_FIELD="471 250"
# XKB keycodes: left Shift, left Alt; the key of "c" (us) and "с" (ru), of "k" and "л", of 7.
readonly LEFT_ALT_SHIFT="64 50" KEY_C=54 KEY_K=45 KEY_7=16

# field_holds TEXT: the field with the focus holds TEXT, selected and copied.
field_holds() {
    xdotool key ctrl+a ctrl+c
    eventually 5 selection_is CLIPBOARD "$1" ||
        fail "the field holds '$(selection CLIPBOARD)', not '$1'"
}

step "registration: in the code field left Alt+Shift switches to Latin letters and back"
rm -rf "$WORK/results"
start_main_window
xdotool key Return
eventually 5 group_is 1 || fail "the layout for subject entry is not ru"
xdotool mousemove $SEX_ARROW click 1
read -r x y width height < <(popup_geometry)
xdotool mousemove $((x + width / 2)) $((y + height / 4)) click 1
eventually 5 busy $GB_NAME || fail "the name field did not appear"
xdotool mousemove $CODE_FIELD click 1
"$XPROBE" keys $KEY_C
"$XPROBE" chord $LEFT_ALT_SHIFT
eventually 5 group_is 0 || fail "left Alt+Shift in the code field did not switch to us"
"$XPROBE" keys $KEY_K $KEY_7
field_holds "сk7"
screenshot 5-mixed-code

step "the code of Cyrillic с and Latin k is refused in a box, which Enter closes"
xdotool mousemove $NAME_FIELD click 1
"$XPROBE" chord $LEFT_ALT_SHIFT
eventually 5 group_is 1 || fail "left Alt+Shift in the name field did not switch back to ru"
xdotool type --delay 20 "Петров П.П."
xdotool key Return
two_titled_tirvane() {
    [ "$(xdotool search --onlyvisible --name '^Tirvane$' | wc -l)" -eq 2 ]
}
eventually 5 two_titled_tirvane || fail "no box refused the mixed code"
screenshot 6-mixed-code-refused
xdotool key Return
eventually 5 eval '! two_titled_tirvane' || fail "Enter did not close the box"
[ -z "$(ls "$WORK/results" 2>/dev/null)" ] || fail "the mixed code was registered"

step "typed again in Latin letters alone, the code is taken"
xdotool mousemove $CODE_FIELD click 1
xdotool key ctrl+a BackSpace
"$XPROBE" chord $LEFT_ALT_SHIFT
eventually 5 group_is 0 || fail "left Alt+Shift did not switch to us"
"$XPROBE" keys $KEY_C $KEY_K $KEY_7
field_holds "ck7"
"$XPROBE" chord $LEFT_ALT_SHIFT
eventually 5 group_is 1 || fail "left Alt+Shift did not switch back to ru"
xdotool key Return
eventually 5 pointer_at 0 0 || fail "registration did not complete"
xdotool key F1
eventually 10 compgen -G "$WORK/results/*_ck7.csv.partial" >/dev/null ||
    fail "no record of subject ck7: $(ls "$WORK/results")"
close_window
expect_exit 0

#!/usr/bin/env bash
# A whole examination as a subject and operator go through it, with the kiosk measures checked on
# the way: full screen, title, keyboard layouts, the pointer parked at each new screen.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

step "start: one window, titled Tirvane, over the whole screen"
start_main_window
[ "$(geometry_of "$MAIN")" = "0 0 1280 1024" ] ||
    fail "the window lies at $(geometry_of "$MAIN"), not over the whole screen"
titles=$("$XPROBE" title "$MAIN")
[ "$titles" = $'Tirvane\nTirvane' ] || fail "the window's titles are: $titles"
eventually 5 plain 20 20 1240 980 || fail "the start screen is not empty"
screenshot 1-start

register 4217
screenshot 2-instruction
start_test
statement_shown "$(statement_read 1)"
screenshot 3-statement-1

step "433 statements answered with the keys"
answer_alternately 433
statement_shown "$(statement_read 434)"
screenshot 4-statement-434

step "the last one: the closing screen, the pointer in the corner"
leave_pointer_away
xdotool key 0 Return
eventually 20 pointer_at 0 0 || fail "the pointer is not at (0, 0) after the last statement"
eventually 5 plain $GB_ANSWER || fail "the answer buttons are still in view"
screenshot 5-closing
read -r x y width height <<<"$INSTRUCTION"
xdotool mousemove $((x + 5)) $((y + 5)) mousedown 1 mousemove $((x + width - 5)) \
    $((y + height - 5)) mouseup 1
eventually 5 selection_holds PRIMARY "Ответы на вопросы закончены." ||
    fail "the closing lines are not shown: '$(selection PRIMARY)'"
selection_holds PRIMARY "Спасибо за работу." || fail "no thanks on the closing screen"

step "the window closed: exit status 0"
close_window
expect_exit 0

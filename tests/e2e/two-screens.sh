#!/usr/bin/env bash
# A station with two monitors side by side (RandR monitors on one X screen of 2560 × 1024): from
# the end of registration the monitor the window is not on shows a plain window of the window's
# background colour, on top, which takes no key and no click; before it, nothing covers it.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

command -v xrandr >/dev/null || fail "xrandr is missing: run scripts/install-deps.sh test"
readonly RIGHT="1280 0 1280 1024"
readonly COVER="Tirvane, другой экран"

step "two monitors of 1280 × 1024: the window on the left one"
xrandr --setmonitor left 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor right 1280/338x1024/270+1280+0 none >/dev/null
rm -rf "$WORK/results"
start_main_window
[ "$(geometry_of "$MAIN")" = "0 0 1280 1024" ] || fail "the window lies at $(geometry_of "$MAIN")"
window_hidden "$COVER" || fail "the other monitor is covered before registration"

register 71
start_test
answer_alternately 2
eventually 10 rows_are 2 || fail "statements 1-2 not recorded"

step "during the test the right monitor shows the window's background colour, on top"
cover=$(window_id "$COVER") || fail "nothing covers the right monitor"
[ "$(geometry_of "$cover")" = "$RIGHT" ] || fail "the cover lies at $(geometry_of "$cover")"
eventually 5 "$XPROBE" ontop "$cover" || fail "the cover is covered: $("$XPROBE" ontop "$cover" 2>&1)"
pixel() {
    xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" +repage -format '%[pixel:p{0,0}]' info:
}
eventually 5 plain $RIGHT || fail "the right monitor is not plain"
# Where the main window shows its own background, below the answers.
[ "$(pixel 1900 500)" = "$(pixel 1100 900)" ] ||
    fail "the right monitor is $(pixel 1900 500), the window's background $(pixel 1100 900)"
screenshot 1-two-monitors

step "clicks and keys on the right monitor go nowhere but the test"
xdotool mousemove 1900 500 click 1 click 3
sleep 0.3
! "$XPROBE" popup >/dev/null 2>&1 || fail "a click on the cover opened a menu"
[ "$(xdotool getwindowfocus)" = "$MAIN" ] || fail "the cover took the keyboard"
xdotool key 1 Return
eventually 10 rows_are 3 || fail "a key after the click on the cover was not an answer"
leave_pointer_away

step "covered by another program's window, the cover comes back on top"
xlogo -geometry 1280x1024+1280+0 &
xlogo_pid=$!
eventually 10 xdotool search --sync --onlyvisible --class xlogo >/dev/null || fail "xlogo did not show"
eventually 5 "$XPROBE" ontop "$cover" || fail "the cover stays under another window"
kill "$xlogo_pid"

close_window
expect_exit 0

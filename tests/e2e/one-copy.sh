#!/usr/bin/env bash
# One copy at a time on a display: a second start is told "Tirvane уже запущена" on standard
# error and ends with status 3 at once, before it touches a window, the layouts or a record; the
# commands that show no window still run. A copy killed leaves nothing that blocks the next. The
# display counts however it is named, and copies find each other without a runtime folder too.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# second_copy ARGS...: another start beside the running one; its status in $STATUS, its output
# in $WORK/second.stdout and .stderr.
second_copy() {
    STATUS=0
    timeout 20 "$TIRVANE" "$@" >"$WORK/second.stdout" 2>"$WORK/second.stderr" || STATUS=$?
}

windows_titled_tirvane() {
    xdotool search --onlyvisible --name '^Tirvane$' | wc -l
}

rm -rf "$WORK/results" "$WORK/elsewhere"
start_main_window
register 51
start_test
answer_alternately 2
eventually 10 rows_are 2 || fail "statements 1-2 not recorded"
record=("$WORK"/results/*.csv.partial)
before=$(sha256sum "${record[0]}")
group=$("$XPROBE" group)

step "a second copy during the test: status 3, the message on standard error, nothing else"
second_copy --results-dir "$WORK/elsewhere"
[ "$STATUS" -eq 3 ] || fail "the second copy's exit status is $STATUS, expected 3"
[ "$(cat "$WORK/second.stderr")" = "Tirvane уже запущена" ] ||
    fail "the second copy said: $(cat "$WORK/second.stderr")"
[ ! -s "$WORK/second.stdout" ] || fail "the second copy wrote: $(cat "$WORK/second.stdout")"
[ ! -e "$WORK/elsewhere" ] || fail "the second copy made its results folder"
[ "$(windows_titled_tirvane)" -eq 1 ] || fail "the second copy opened a window"
[ "$("$XPROBE" group)" = "$group" ] || fail "the second copy switched the layout"
second_copy --results-dir "$WORK/results" --resume "${record[0]}"
[ "$STATUS" -eq 3 ] || fail "a second copy resuming the record: exit status $STATUS"
[ "$(sha256sum "${record[0]}")" = "$before" ] || fail "the second copy touched the record"

step "the same display however it is named: refused all the same"
for name in "$DISPLAY.0" "unix$DISPLAY"; do
    DISPLAY=$name second_copy --results-dir "$WORK/elsewhere"
    [ "$STATUS" -eq 3 ] || fail "a second copy on $name: exit status $STATUS, expected 3"
done
[ "$(windows_titled_tirvane)" -eq 1 ] || fail "a second copy opened a window"

step "--help and --version take no part in it"
second_copy --help
[ "$STATUS" -eq 0 ] || fail "--help beside the running copy: exit status $STATUS"
second_copy --version
[ "$STATUS" -eq 0 ] && [ "$(cat "$WORK/second.stdout")" = "tirvane 2.01" ] ||
    fail "--version beside the running copy: status $STATUS, $(cat "$WORK/second.stdout")"

step "the first copy goes on: the next answer is recorded"
answer_alternately 3 3
eventually 10 rows_are 3 || fail "statement 3 was not recorded after the second start"
screenshot 1-first-copy-after-the-second

step "the first copy killed: the next start is not blocked"
kill -KILL "$PROGRAM_PID"
expect_exit 137
start_main_window
xdotool key Escape
expect_exit 0

step "with no runtime folder, the copies find each other in a folder of the user's own"
unset XDG_RUNTIME_DIR
start_main_window
second_copy --results-dir "$WORK/elsewhere"
[ "$STATUS" -eq 3 ] || fail "with no runtime folder the second copy's exit status is $STATUS"
[ "$(windows_titled_tirvane)" -eq 1 ] || fail "with no runtime folder a second copy opened a window"
xdotool key Escape
expect_exit 0

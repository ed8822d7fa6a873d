#!/usr/bin/env bash
# The desk on a folder where the station runs an examination, on an X server of its own: the
# examination moves on in its list as answers are written; finished, it opens with its report,
# which is printed to a PDF file through the print dialog; the sex corrected, the examination
# scored again from the desk, with the T scores of the other norms, as computed here by hand.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

rm -rf "$WORK/results" "$WORK/cache" "$WORK"/*.pdf
mkdir -p "$WORK/results"

step "the station: a subject registered, 20 statements answered"
start_main_window --scales "$DEMO_KEY"
register "K-1"
start_test
answer_alternately 20

step "the desk on its own X server, over the same results folder"
STATION_DISPLAY=$DISPLAY
coproc DESK_X { exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1280x1024x24 2>/dev/null; }
desk_x_pid=$DESK_X_PID
DESK_PID=""
trap 'kill $DESK_PID $desk_x_pid 2>/dev/null || true; [ -z "$PROGRAM_PID" ] || kill "$PROGRAM_PID" 2>/dev/null || true' EXIT
read -r -t 30 desk_number <&"${DESK_X[0]}" || fail "no X server for the desk"
on_desk() { DISPLAY=":$desk_number" "$@"; }
# The print dialog offers a file in the home folder.
(cd "$WORK" && HOME="$WORK" XDG_CACHE_HOME="$WORK/cache" DISPLAY=":$desk_number" \
    "$TIRVANE_DESK" --scales "$DEMO_KEY" "$WORK/results" >"$WORK/desk.stdout" 2>"$WORK/desk.stderr") &
DESK_PID=$!
desk_window() { on_desk xdotool search --name "^Tirvane: " 2>/dev/null | head -1; }
eventually 10 desk_window || fail "no desk window"
# The first row of the list, where the only examination is.
row_shot() { on_desk import -window root -crop 1180x20+10+80 "$WORK/row.png" 2>/dev/null && md5sum <"$WORK/row.png"; }
sleep 1
on_desk import -window root "$WORK/desk-in-progress.png"
before=$(row_shot)

step "three answers more at the station: the desk's row moves on within 2 s"
DISPLAY=$STATION_DISPLAY answer_alternately 23 21
moved() { [ "$(row_shot)" != "$before" ]; }
eventually 2 moved || fail "the desk's row did not change"
on_desk import -window root "$WORK/desk-moved-on.png"

step "the examination finished at the station"
DISPLAY=$STATION_DISPLAY answer_alternately 434 24
finished() { compgen -G "$WORK/results/*_K-1.csv" >/dev/null; }
eventually 30 finished || fail "no finished record"
record=$(compgen -G "$WORK/results/*_K-1.csv")
stem=${record%.csv}
sleep 2
on_desk import -window root "$WORK/desk-finished.png"

step "opened at the desk: the report, printed to a PDF file through the print dialog"
on_desk xdotool mousemove 100 89 click --repeat 2 --delay 80 1
exam_window() { on_desk xdotool search --name "^K-1 " 2>/dev/null | head -1; }
eventually 10 exam_window || fail "the examination did not open"
sleep 1
on_desk xdotool windowfocus --sync "$(exam_window)"
on_desk import -window root "$WORK/desk-report.png"
on_desk xdotool key ctrl+p
print_dialog() { on_desk xdotool search --name "^(Печать|Print)" 2>/dev/null | head -1; }
eventually 10 print_dialog || fail "no print dialog"
on_desk import -window root "$WORK/desk-print-dialog.png"
on_desk xdotool key Return
# Printed off the desk's main thread: the file is whole once it names the subject.
printed() {
    local pdf
    pdf=$(compgen -G "$WORK/*.pdf" | head -1) && pdftotext "$pdf" - 2>/dev/null | grep -qF "K-1"
}
eventually 20 printed || fail "no report printed to a file naming the subject: $(ls "$WORK")"

step "the sex corrected, then scored again with the demonstration key: other norms"
read -r _ _ exam_width exam_height < <(on_desk xdotool getwindowgeometry --shell "$(exam_window)" |
    sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
exam_position=$(on_desk xdotool getwindowgeometry --shell "$(exam_window)" | sed -n 's/^[XY]=//p' | paste -sd' ')
read -r exam_x exam_y <<<"$exam_position"
# "Исправить данные…", at the window's bottom left.
on_desk xdotool mousemove $((exam_x + 60)) $((exam_y + exam_height - 20)) click 1
correction_dialog() { on_desk xdotool search --name "^Исправление данных" 2>/dev/null | head -1; }
eventually 10 correction_dialog || fail "no correction dialog"
# The field is the sex, and the other sex is offered; the reason typed, then accepted.
on_desk xdotool key Tab Tab
on_desk xdotool type --delay 20 "operator typo"
on_desk import -window root "$WORK/desk-correction.png"
on_desk xdotool key Return
corrected() { [ -s "$stem.corrections.csv" ]; }
eventually 10 corrected || fail "no corrections file"
grep -q ",sex,female,male,operator typo" "$stem.corrections.csv" ||
    fail "the correction: $(cat "$stem.corrections.csv")"
# The examination is still selected in the list: scored from its window.
on_desk xdotool windowfocus --sync "$(exam_window)"
on_desk xdotool key ctrl+r
rescored() { grep -q ',male,' "$stem.scores.csv" 2>/dev/null; }
eventually 30 rescored || fail "not scored again with the corrected sex: $(cat "$stem.scores.csv")"
on_desk import -window root "$WORK/desk-rescored.png"

step "the T scores as computed by hand for a man: the norms of every age"
python3 - "$stem.scores.csv" "$record" "$DEMO_KEY" "$(dirname "$0")" <<'PYTHON' || fail "the scores are not as expected"
import sys
sys.path.insert(0, sys.argv[4])
from hand_scores import read, raw_score, t_score
_, _, answers, keyed, norms, rows = read(sys.argv[1], sys.argv[2], sys.argv[3], "male")
assert norms, "the key has no norms for men of every age"
for scale, norm in norms.items():
    t = t_score(raw_score(keyed[scale], answers), norm)
    assert rows[scale]["t_score"] == str(t) and rows[scale]["norm_group"] == "male", (scale, rows[scale], t)
PYTHON
pdftotext "$stem.report.pdf" - | grep -qF "Данные исправлены" || fail "the report does not say the data were corrected"
close_window
expect_exit 0
echo PASS

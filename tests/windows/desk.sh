# The psychologist's desk as the installer puts it beside the station: its Start-menu entry, its
# list of a results folder (with its index in the user's cache), a report opened and saved as PDF
# through the system's save dialog. Sourced by wine.sh once the station has written a finished
# record of subject 4217 to $WORK/results; its prefix and helpers are still there.
# shellcheck shell=bash disable=SC2154,SC2046

desk_program='C:\Program Files\Tirvane\tirvane-desk.exe'
desk_folder=$WORK/desk
# Windows keeps a user's cache in the local application data.
desk_index="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/cache/tirvane/desk-index.sqlite"

# titled PREFIX: the title of a visible window that begins with PREFIX.
titled() {
    probe windows | cut -d ' ' -f 8- | grep -m 1 -F "$1"
}

desk_ended() {
    ! kill -0 "$desk_pid" 2>/dev/null
}

step "the desk's Start-menu entry beside the station's, naming the installed desk"
shortcut=$(find "$WINEPREFIX/drive_c" -path "*Start Menu/Programs/Tirvane/*" \
    -name "Tirvane — рабочее место психолога.lnk" | head -n 1)
[ -n "$shortcut" ] || fail "no Start-menu entry of the desk: $(find "$WINEPREFIX/drive_c" -path "*Start Menu/Programs/Tirvane/*")"
"$python" - "$shortcut" <<'EOF' || fail "the desk's Start-menu entry names another program"
import sys
data = open(sys.argv[1], "rb").read()
assert b"tirvane-desk.exe" in data or "tirvane-desk.exe".encode("utf-16-le") in data
EOF

step "the desk on a folder of the station's finished record: listed, the index kept in the user's cache; the station starts beside it as ever, the installer waits for it"
rm -rf "$desk_folder" "$(dirname "$desk_index")"
mkdir -p "$desk_folder"
record=$(compgen -G "$WORK/results/*_4217.csv")
cp "$record" "$desk_folder/"
desk_record="Z:${desk_folder//\//\\}\\$(basename "$record")"
timeout 600 "$wine" "$desk_program" --scales 'C:\Program Files\Tirvane\demo-scales.txt' \
    "Z:$desk_folder" >"$WORK/desk.stdout" 2>"$WORK/desk.stderr" &
desk_pid=$!
desk_title="Tirvane: Z:${desk_folder//\//\\}"
eventually 60 shown "$desk_title" || fail "no desk window: $(probe windows)"
# SQLite's own header: the index is made by Qt's SQLite driver linked into the desk.
index_made() {
    [ "$(head -c 15 "$desk_index" 2>/dev/null)" = "SQLite format 3" ]
}
eventually 60 index_made || fail "no index of the listing at $desk_index"
read -r _ _ _ _ _ desk_x desk_y _ < <(window "$desk_title")
eventually 30 busy "$desk_x" "$desk_y" 1100 600 || fail "the desk's window is not drawn"
screenshot 14-desk-list
# The station keeps one copy of itself, and the desk is none of it.
start_main
xdotool key Escape
expect_exit 0
# The installer replaces nothing under a running desk.
status=0
timeout 60 "$wine" "$INSTALLER" /S || status=$?
[ "$status" -eq 2 ] || fail "the installer with the desk running: exit status $status"
! desk_ended || fail "the desk ended: $(cat "$WORK/desk.stderr")"

step "the examination opened from the list with Enter: its report; Сохранить как PDF…, then Enter in the system's save dialog, saves it as PDF beside the record"
# A click on the list's empty part gives it the keyboard; Down takes the first row.
xdotool mousemove $((desk_x + 600)) $((desk_y + 500)) click 1
xdotool key Down Return
exam_title="4217 — $desk_record"
eventually 60 shown "$exam_title" || fail "the examination did not open: $(probe windows)"
# The button is at the window's bottom right, left of Печать…; it does nothing until the report is
# read and scored: clicked again until the dialog shows. (Wine takes no Ctrl+S of xdotool's with
# the Russian layout.)
read -r _ _ _ exam_right exam_bottom _ < <(window "$exam_title")
save_dialog_opens() {
    titled "Сохранить отчёт" >/dev/null && return
    xdotool mousemove $((exam_right - 158)) $((exam_bottom - 27)) click 1
    eventually 3 titled "Сохранить отчёт" >/dev/null
}
eventually 60 save_dialog_opens || fail "no save dialog: $(probe windows)"
# Wine draws the dialog a moment after it shows.
sleep 1
screenshot 15-desk-save
xdotool key Return
pdf=$desk_folder/4217.pdf
saved() {
    [ "$(head -c 5 "$pdf" 2>/dev/null)" = "%PDF-" ] && pdftotext "$pdf" - 2>/dev/null | grep -qF "4217"
}
eventually 30 saved || fail "no report saved as PDF: $(ls "$desk_folder")"
screenshot 16-desk-report
report_text=$(pdftotext "$pdf" -)
for text in "Йорданова И.И." "Демонстрационный ключ Tirvane"; do
    grep -qF "$text" <<<"$report_text" || fail "the saved report lacks «$text»: $report_text"
done
[ "$(wc -c <"$record")" = "$(wc -c <"$desk_folder/$(basename "$record")")" ] ||
    fail "the desk changed the record"

step "the desk closed as its window's Close does: exit status 0"
probe close "$desk_title" posted >/dev/null
eventually 30 desk_ended || fail "the desk does not end"
wait "$desk_pid" || fail "the desk's exit status $?"

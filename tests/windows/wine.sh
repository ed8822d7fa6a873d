#!/usr/bin/env bash
# The Windows installer under Wine, in Wine's own desktop with a taskbar: installed silently, then
# the installed program met as an operator and a subject meet it, with what Windows programs see of
# the desktop read through winprobe.exe. Runs on an X server of its own (with-xvfb.sh).
# The environment names the installer (INSTALLER), the zip (ZIP), the probe (WINPROBE), a folder
# for the run (WORK): the Wine prefix, the records and a screenshot of each stage, and the
# certificate the packages were signed with (SIGNED_BY).
# Places on the screen are words to split; PROGRAM_PID is lib.sh's:
# shellcheck disable=SC2086,SC2046,SC2034
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"

export WINEPREFIX=$WORK/prefix WINEDEBUG=-all
# Nothing to fetch Mono or Gecko from, and nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
# Debian's, which has openpyxl, whatever else is first on the PATH.
python=/usr/bin/python3
[ -x "$wine" ] || fail "no $wine: run scripts/install-deps.sh test"
# Every process of the prefix ends with the test, however it ends.
trap 'timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
rm -rf "$WORK/prefix" "$WORK/results" "$WORK"/*.png
mkdir -p "$WORK/results"
results=$WORK/results
program='C:\Program Files\Tirvane\tirvane.exe'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tirvane'
installed="$WINEPREFIX/drive_c/Program Files/Tirvane"

probe() {
    timeout 30 "$wine" "$WINPROBE" "$@" | tr -d '\r'
}

# window TITLE: "maximized|normal L T R B X Y" of the visible window of exactly that title.
window() {
    local state left top right bottom x y title
    while read -r state left top right bottom x y title; do
        if [ "$title" = "$1" ]; then
            echo "$state $left $top $right $bottom $x $y"
            return
        fi
    done < <(probe windows)
}

shown() {
    [ -n "$(window "$1")" ]
}

gone() {
    ! shown "$1"
}

taskbar_is() {
    [ "$(probe taskbar)" = "$1" ]
}

work_area_is() {
    [ "$(probe workarea)" = "$1" ]
}

# covering TITLE: the window of that title is maximized and covers the whole screen.
covering() {
    local state left top right bottom x y
    read -r state left top right bottom x y < <(window "$1") || return 1
    [ "$state" = maximized ] && [ "$left" -le 0 ] && [ "$top" -le 0 ] &&
        [ "$right" -ge "$screen_width" ] && [ "$bottom" -ge "$screen_height" ]
}

# start_installed ARGS...: the installed program in the background; Wine's exit status is its.
start_installed() {
    timeout 600 "$wine" "$program" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
    PROGRAM_PID=$!
}

# start_main [ARGS...]: the installed program once its window covers the screen and is drawn,
# the origin of its client area in $ORIGIN_X and $ORIGIN_Y. Its records go to $results unless
# ARGS are given.
start_main() {
    if [ $# -eq 0 ]; then
        set -- --results-dir "Z:$results"
    fi
    start_installed "$@"
    eventually 30 covering Tirvane || fail "the window does not cover the screen: $(window Tirvane)"
    local rest
    read -r _ _ _ _ _ ORIGIN_X ORIGIN_Y rest < <(window Tirvane)
    # The client area is drawn once it is not all one colour.
    eventually 10 busy $ORIGIN_X $ORIGIN_Y 1000 600 || fail "the window is not drawn"
    # Wine may leave the keyboard with the window that had it, the probe's: a click on an empty
    # place of the start screen gives it to the program, as the operator's would.
    xdotool mousemove $(client 980 650) click 1
}

start_menu_entry() {
    find "$WINEPREFIX/drive_c" -path "*Start Menu/Programs/Tirvane/*" -name "Tirvane.lnk" | grep -q .
}

no_start_menu_entry() {
    ! start_menu_entry
}

# client X Y [WIDTH HEIGHT]: a place in the main window's client area, on the screen.
client() {
    echo $(($1 + ORIGIN_X)) $(($2 + ORIGIN_Y)) "${@:3}"
}

# recorded N: the unfinished record of subject 4217 holds N statements.
recorded() {
    local files=("$results"/*_4217.csv.partial)
    [ -f "${files[0]}" ] &&
        [ "$("$python" -c 'import csv, sys; print(len(list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))))' "${files[0]}")" = "$1" ]
}

# answer_next: statement n + 1 answered and left; it is recorded, and n counts it.
answer_next() {
    n=$((n + 1))
    xdotool key $((n % 2)) Return
    eventually 10 recorded $n || { screenshot "not-recorded-$n"; fail "statement $n was not recorded"; }
}

# still_locked WHAT: after WHAT the window still covers the screen, always on top, the taskbar is
# hidden and the program runs.
still_locked() {
    eventually 5 covering Tirvane || fail "after $1 the window is $(window Tirvane)"
    [ "$(probe topmost Tirvane)" = yes ] || fail "after $1 the window is not always on top"
    taskbar_is hidden || fail "after $1 the taskbar is $(probe taskbar)"
    ! program_ended || fail "after $1 the program has ended"
}

step "Wine's desktop with a taskbar, kept open by a window of the probe's"
# Wine's keyboard follows the X layout it finds at start: with Russian alone, xdotool types
# Cyrillic as keys Wine reads; digits, Enter, F1 and Esc stay where they are.
setxkbmap -layout ru
timeout 180 "$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
# Wine's prefix says Windows 7, which the installer refuses as Windows does.
timeout 60 "$wine" winecfg /v win10 >/dev/null 2>&1 || fail "winecfg failed"
timeout 30 "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null
timeout 30 "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1280x1024 /f >/dev/null
"$wine" "$WINPROBE" hold &
eventually 30 taskbar_is shown || fail "no taskbar: $(probe taskbar)"
read -r screen_width screen_height < <(probe screen)
work_area=$(probe workarea)
[ "$work_area" != "0 0 $screen_width $screen_height" ] ||
    fail "the taskbar takes no room from the work area: $work_area"

# The text of the installer page's field, without the trailing backslash the folder page adds.
page_field() {
    probe fields "Установка Tirvane" | sed 's/\\$//'
}
field_is() {
    [ "$(page_field)" = "$1" ]
}
# The licence page takes Enter once its text is up, which under load is a while after its window
# shows.
licence_page_up() {
    probe controls "Установка Tirvane" | grep -qi '^richedit'
}
# through_pages FOLDER RESULTS: the installer's pages from the licence on, each left with Enter once
# it shows its folder.
through_pages() {
    eventually 60 licence_page_up || fail "no licence page: $(probe controls "Установка Tirvane")"
    xdotool key Return
    eventually 60 field_is "$1" || fail "the folder page shows $(page_field)"
    xdotool key Return
    eventually 60 field_is "$2" || fail "the results page shows $(page_field)"
}

step "the installer with its pages: the licence accepted, the folder kept, the results folder as /RESULTS= filled it in"
# Wine types no Latin letters with the Russian layout: the page's field is filled by the option.
installer="Z:${INSTALLER//\//\\}"
timeout 180 "$wine" cmd /c "$installer /RESULTS=C:\\Tirvane records" >/dev/null 2>&1 &
installer_pid=$!
eventually 30 shown "Установка Tirvane" || fail "no installer window: $(probe windows)"
screenshot 0a-licence
through_pages 'C:\Program Files\Tirvane' 'C:\Tirvane records'
screenshot 0b-results-page
xdotool key Return
eventually 60 test -f "$installed/Uninstall.exe" || fail "nothing installed"
sleep 2
screenshot 0c-installed
xdotool key Return
wait "$installer_pid" || fail "the installer's exit status $?"

step "the installer, run silently as the README shows, folders with spaces, the same results folder again: the program and its console twin, the desk, Qt's Russian texts, the voice's data, the licence, a Start-menu entry, an uninstaller, the results folder in the settings"
# /D= last and unquoted, through cmd as a rollout script would run it.
timeout 120 "$wine" cmd /c "$installer /S /RESULTS=C:\\Tirvane records /D=C:\\Program Files\\Tirvane" ||
    fail "the installer failed"
for file in tirvane.exe tirvane.com tirvane-desk.exe translations/qtbase_ru.qm LICENSE.txt \
    espeak-ng-data/ru_dict espeak-ng-data/en_dict licenses/espeak-ng.txt Uninstall.exe; do
    [ -f "$installed/$file" ] || fail "not installed: $file"
done
settings_file="$WINEPREFIX/drive_c/ProgramData/Tirvane/tirvane.ini"
"$python" - "$settings_file" <<'EOF' || fail "the settings file: $(od -c "$settings_file" | head)"
import sys
text = open(sys.argv[1], "rb").read()
expected = "\ufeff[Tirvane]\r\nresults-dir = C:\\Tirvane records\r\n".encode("utf-16-le")
assert text == expected, text
EOF
timeout 30 "$wine" reg query "$uninstall_key" |
    tr -d '\r' | awk '{$1 = $1} 1' >"$WORK/uninstall-entry.txt"
for value in "NoModify REG_DWORD 0x1" "NoRepair REG_DWORD 0x1" "DisplayVersion REG_SZ 2.01" \
    'InstallLocation REG_SZ C:\Program Files\Tirvane' \
    'UninstallString REG_SZ "C:\Program Files\Tirvane\Uninstall.exe"' \
    'QuietUninstallString REG_SZ "C:\Program Files\Tirvane\Uninstall.exe" /S _?=C:\Program Files\Tirvane'; do
    grep -qxF "$value" "$WORK/uninstall-entry.txt" ||
        fail "the uninstall entry lacks $value: $(cat "$WORK/uninstall-entry.txt")"
done
# In kilobytes, as Windows shows it: the station, its twin and the desk are some 20 MB each.
size=$(awk '$1 == "EstimatedSize" && $2 == "REG_DWORD" {print $3}' "$WORK/uninstall-entry.txt")
[ -n "$size" ] && [ $((size)) -gt 10000 ] && [ $((size)) -lt 100000 ] ||
    fail "EstimatedSize: ${size:-none}"
for file in tirvane.exe tirvane-desk.exe Uninstall.exe; do
    osslsigncode verify -CAfile "$SIGNED_BY" -in "$installed/$file" >"$WORK/verify.log" 2>&1 ||
        fail "the installed $file is not signed: $(cat "$WORK/verify.log")"
done

step "other settings already there: a silent install with another results folder stops, changing nothing"
status=0
timeout 60 "$wine" "$INSTALLER" /S '/RESULTS=C:\Elsewhere' || status=$?
[ "$status" -eq 2 ] || fail "the installer's exit status $status, expected 2"
grep -q "Tirvane records" <(iconv -f utf-16 -t utf-8 "$settings_file") ||
    fail "the settings file was changed"
start_menu_entry || fail "no Start-menu entry"
# Listed whole first: grep -q leaves at the first match, and the lister's broken pipe would fail
# the pipeline.
zip_listing=$("$python" -m zipfile -l "$ZIP")
grep -q "/translations/qtbase_ru.qm" <<<"$zip_listing" || fail "the zip lacks the texts"
grep -q "/tirvane.exe" <<<"$zip_listing" || fail "the zip lacks the program"
grep -q "/tirvane.com" <<<"$zip_listing" || fail "the zip lacks the console twin"

# What the accessibility hotkeys were, kept while the lock lasts.
hotkeys_file="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Tirvane/Tirvane.Demo/accessibility-keys.txt"

step "start: maximized over the whole screen, the taskbar hidden, the work area the whole screen; the accessibility hotkeys a crashed copy left off put back"
mkdir -p "$(dirname "$hotkeys_file")"
printf 'StickyKeys=0x00000000\nHighContrast=0x00000000\n' >"$hotkeys_file"
start_main
eventually 10 test ! -e "$hotkeys_file" || fail "the hotkeys left off by a crash were not put back"
eventually 10 taskbar_is hidden || fail "the taskbar is $(probe taskbar)"
eventually 10 work_area_is "0 0 $screen_width $screen_height" ||
    fail "the work area is $(probe workarea)"
screenshot 1-start
eventually 5 plain $(client 20 20 980 660) || fail "the start screen is not empty"
# Before registration the station is not yet locked.
[ "$(probe topmost Tirvane)" = no ] || fail "the start screen is always on top"

step "Esc: exit status 0, the taskbar and the work area as they were"
xdotool key Escape
expect_exit 0
eventually 10 taskbar_is shown || fail "the taskbar is $(probe taskbar) after the program"
eventually 10 work_area_is "$work_area" ||
    fail "the work area is $(probe workarea) after the program, not $work_area"
screenshot 2-after-exit

step "the system menu's last entries: \"Продолжить обследование…\" lists the unfinished records, \"О программе\" opens the About box, whose OK reveals the sex choice"
# With the installed demonstration key: the examination below leaves its scores and report.
start_main --results-dir "Z:$results" --scales 'C:\Program Files\Tirvane\demo-scales.txt'
eventually 5 plain $(client $GB_SEX) || fail "the sex choice shows before OK"
# Opened with a click on the title bar's icon, as an operator would: Wine does not always hand
# Alt+Space of a window just shown to it. A menu that comes up while Wine still resizes the
# window for the new work area closes again: clicked again until a menu is open and stays.
menu_open() {
    [ "$(probe menu)" = open ]
}
system_menu_opens() {
    menu_open || xdotool mousemove $(probe buttons Tirvane | sed -n 's/^menu //p') click 1
    eventually 3 menu_open && sleep 0.5 && menu_open
}
# from_system_menu TITLE KEYS...: the entry KEYS reach in the system menu opens the window TITLE.
# Keys that found the menu gone went to the start screen: tried again.
from_system_menu() {
    local title=$1 attempt
    shift
    for attempt in 1 2 3; do
        eventually 20 system_menu_opens || fail "no system menu opened"
        screenshot 3-system-menu
        xdotool key "$@"
        eventually 10 shown "$title" && return
    done
    return 1
}
from_system_menu "Продолжить обследование" Up Return ||
    fail "the list of unfinished records did not open"
screenshot 3a-resume-list
xdotool key Escape
eventually 10 gone "Продолжить обследование" || fail "Esc did not close the list"
from_system_menu "О программе" Up Up Return || fail "the About box did not open"
screenshot 4-about
xdotool key Return
eventually 10 gone "О программе" || fail "OK did not close the About box"
eventually 5 busy $(client $GB_SEX) || fail "OK did not reveal the sex choice"
screenshot 5-sex-choice

step "a whole examination by keys"
# The sex from the list, which OK left the focus on: opened, the second item.
xdotool key alt+Down Down Down Return
eventually 5 busy $(client $GB_NAME) || fail "the name field did not appear"
xdotool type --delay 50 4217
xdotool key Return
xdotool type --delay 50 "Йорданова И.И."
screenshot 6-registration
xdotool key Return
eventually 5 busy $(client $INSTRUCTION) || fail "no instruction in view"
screenshot 7-instruction
xdotool key F1
eventually 10 busy $(client $GB_ANSWER) || fail "no answer buttons after F1"
screenshot 8-statement-1
answer_alternately 2 1 10
eventually 10 recorded 2 || fail "statements 1-2 not recorded"

step "during the test the accessibility hotkeys are off, what they were kept on disk"
grep -q '^StickyKeys=0x[0-9A-F]\{8\}$' "$hotkeys_file" ||
    fail "what the accessibility hotkeys were is not kept: $(cat "$hotkeys_file" 2>&1)"

step "during the test the keys that switch away, minimize and close leave the window up and answering"
n=2
for keys in super alt+Tab alt+Escape ctrl+Escape ctrl+shift+Escape alt+F4; do
    xdotool key "$keys"
    sleep 0.5
    still_locked "$keys"
    answer_next
done
buttons=$(probe buttons Tirvane)
for button in minimize maximize close; do
    place=$(sed -n "s/^$button //p" <<<"$buttons")
    [ -n "$place" ] || fail "no $button button on the title bar: $buttons"
    xdotool mousemove $place click 1
    sleep 0.5
    still_locked "a click on the title bar's $button button"
    answer_next
done
probe minimize Tirvane
still_locked "the minimize by another program"
answer_next
screenshot 8a-after-the-escapes

# no_way_out WHERE: the system menu offers no Close to the keys (Alt+Space, Down ×6, Enter, which
# reached it in the menu as the system makes it), and its Close asked for by another program
# with a message, sent or posted, is refused; after each the window is still locked and, during
# the test, answers.
no_way_out() {
    local attempt
    # Wine may miss an Alt+Space: the keys below are for the menu, once it is open.
    for attempt in 1 2 3; do
        xdotool key alt+space
        ! eventually 3 menu_open || break
    done
    menu_open || fail "Alt+Space opened no system menu $1"
    xdotool key Down Down Down Down Down Down Return
    eventually 5 eval '! menu_open' || fail "the system menu stayed open $1"
    screenshot "no-way-out-${1// /-}"
    # Where the keys chose the program's About box, it is closed again: it is no way out.
    if eventually 2 shown "О программе"; then
        xdotool key Return
        eventually 10 gone "О программе" || fail "Enter did not close the About box $1"
    fi
    still_locked "Alt+Space, Down ×6, Enter $1"
    [ "$1" != "during the test" ] || answer_next
    local how
    for how in sent posted; do
        probe close Tirvane "$how"
        sleep 0.5
        still_locked "the system menu's Close $how $1"
        [ "$1" != "during the test" ] || answer_next
    done
}

step "during the test the system menu has no Close, and its Close sent or posted is refused"
no_way_out "during the test"

step "during the test the About box, from the system menu, comes up above the window"
# Its last entry now: the one that resumes an examination is for the start screen only.
from_system_menu "О программе" Up Return || fail "the About box did not open during the test"
screenshot 8c-about-during-the-test
xdotool key Return
eventually 10 gone "О программе" || fail "Enter did not close the About box"
still_locked "the About box"
answer_next

step "a reader holding the running record, as a viewer does: the record stays in the results folder, and every answer reaches it once the reader lets go"
held=("$results"/*_4217.csv.partial)
"$wine" "$WINPROBE" holdfile "Z:${held[0]//\//\\}" 6 >"$WORK/holdfile.log" 2>&1 &
holder=$!
eventually 20 grep -q held "$WORK/holdfile.log" ||
    fail "the probe could not hold the record: $(cat "$WORK/holdfile.log")"
for _ in 1 2 3 4; do
    n=$((n + 1))
    xdotool key $((n % 2)) Return
    sleep 0.5
done
screenshot 8d-record-held
# The reader does hold it: no write has replaced the file since.
recorded $((n - 4)) || fail "the record held was replaced: the reader did not hold it"
wait "$holder" || fail "the probe failed: $(cat "$WORK/holdfile.log")"
grep -q "let go" "$WORK/holdfile.log" || fail "the probe did not let go: $(cat "$WORK/holdfile.log")"
still_locked "a reader holding the record"
answer_next
[ -z "$(find "$WINEPREFIX/drive_c/users" -path "*Tirvane*records*" -name "*_4217*")" ] ||
    fail "the record went to the fallback folder: $(find "$WINEPREFIX/drive_c/users" -path "*Tirvane*records*")"
[ -z "$(find "$results" -name "*_4217*.moved*")" ] || fail "the record was moved: $(ls "$results")"

step "a second copy is refused: a box, exit status 3, the taskbar and the work area untouched"
timeout 60 "$wine" "$program" --results-dir "Z:$WORK/second" >"$WORK/second.stdout" \
    2>"$WORK/second.stderr" &
second_pid=$!
two_titled_tirvane() {
    [ "$(probe windows | grep -c ' Tirvane$')" -eq 2 ]
}
eventually 30 two_titled_tirvane || fail "no box from the second copy: $(probe windows)"
eventually 5 test "$(probe front)" = "#32770 Tirvane" ||
    fail "the second copy's box is not in front: $(probe front)"
screenshot 8b-second-copy
xdotool key Return
# At once, not when the running copy ends.
eventually 10 ended "$second_pid" ||
    fail "the second copy did not end once its box was answered"
status=0
wait "$second_pid" || status=$?
[ "$status" -eq 3 ] || fail "the second copy's exit status is $status, expected 3"
[ ! -e "$WORK/second" ] || fail "the second copy made its results folder"
work_area_is "0 0 $screen_width $screen_height" ||
    fail "after the second copy the work area is $(probe workarea)"
still_locked "the second copy"
answer_next

answer_alternately 434 $((n + 1)) 10
finished() {
    compgen -G "$results/*_4217.csv" >/dev/null
}
eventually 60 finished || fail "no finished record: $(ls "$results")"
eventually 10 plain $(client $GB_ANSWER) || fail "the answer buttons are still in view"
screenshot 9-closing

step "the closing screen: Alt+F4 and the system menu's Close do nothing, the operator's Esc ends the program"
xdotool key alt+F4
sleep 0.5
still_locked "Alt+F4 on the closing screen"
no_way_out "on the closing screen"
xdotool key Escape
expect_exit 0
[ ! -e "$hotkeys_file" ] || fail "the accessibility hotkeys were not put back as the program ended"

step "the record: 434 answers, the name and the sex"
"$python" - "$results"/*_4217.csv <<'EOF' || fail "the record is not the examination's"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
assert len(rows) == 434, len(rows)
assert [int(r["statement"]) for r in rows] == list(range(1, 435))
assert [r["answer"] for r in rows] == [str(n % 2) for n in range(1, 435)]
assert {(r["subject_code"], r["subject_name"], r["sex"]) for r in rows} == {
    ("4217", "Йорданова И.И.", "female")}, rows[0]
EOF

step "the spreadsheet copy beside the record: a row for each statement"
"$python" - "$results"/*_4217.xlsx <<'EOF' || fail "no spreadsheet copy of the record: $(ls "$results")"
import openpyxl, sys
sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]
assert sheet.max_row == 435, sheet.max_row
EOF

step "the scores and the report beside the record, from the installed demonstration key"
for suffix in scores.csv report.pdf report.png; do
    compgen -G "$results/*_4217.$suffix" >/dev/null || fail "no .$suffix: $(ls "$results")"
done
"$python" - "$results"/*_4217.scores.csv <<'EOF' || fail "the scores are not the demonstration key's"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
assert [r["id"] for r in rows if r["row_type"] == "scale"] == ["READ", "TRIP", "TALK", "HOME"]
assert rows[0]["key_name"] == "Демонстрационный ключ Tirvane", rows[0]
EOF
head -c 5 "$results"/*_4217.report.pdf | grep -q '%PDF-' || fail "the report is no PDF"

step "closed during the test, started with no folder: the record so far stays in the settings' folder"
results="$WINEPREFIX/drive_c/Tirvane records"
start_main --station
# Enter on the start screen leaves the focus to the operator: Tab to the list.
xdotool key Return Tab alt+Down Down Down Return
eventually 5 busy $(client $GB_NAME) || fail "the name field did not appear"
xdotool type --delay 50 4218
xdotool key Return
xdotool type --delay 50 "Йорданова И.И."
xdotool key Return
eventually 5 busy $(client $INSTRUCTION) || fail "no instruction in view"
xdotool key F1
eventually 10 busy $(client $GB_ANSWER) || fail "no answer buttons after F1"
xdotool key --delay 10 1 Return 0 Return 1 Return
sleep 1
screenshot 10-mid-test
# The subject cannot close it; another program can, as Task Manager's "End task" does.
timeout 30 "$wine" taskkill /im tirvane.exe >/dev/null 2>&1 || fail "taskkill failed"
expect_exit 0
# Unfinished records are named so that a glob of *.csv passes them by.
partial=$(find "$results" -name "*_4218*" ! -name "*_4218.csv")
[ "$(grep -c . <<<"$partial")" = 1 ] || fail "not one unfinished record: $(ls "$results")"
"$python" - "$partial" <<'EOF' || fail "the unfinished record is not the examination's so far"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
assert [r["answer"] for r in rows][:3] == ["1", "0", "1"] and len(rows) < 434, rows
assert rows[0]["subject_name"] == "Йорданова И.И." and rows[0]["sex"] == "female", rows[0]
EOF

step "the export with no window: both folders' records as .csv, .xlsx and .sav, the unfinished one skipped"
for format in csv xlsx sav; do
    status=0 scales=()
    # The CSV with the installed key's scores, which must be those beside the record.
    [ "$format" != csv ] || scales=(--scales 'C:\Program Files\Tirvane\demo-scales.txt')
    timeout 120 "$wine" "$program" --export "Z:$WORK/study.$format" "${scales[@]}" "Z:$WORK/results" "Z:$results" \
        >"$WORK/export-$format.out" 2>"$WORK/export-$format.err" || status=$?
    [ "$status" = 1 ] || fail "--export .$format: status $status: $(cat "$WORK/export-$format.out" "$WORK/export-$format.err")"
    tr -d '\r' <"$WORK/export-$format.out" | grep -q "^Итого файлов: 2; взято: 1; пропущено: 1\. Таблица: .*study\.$format (1 строка)\.$" ||
        fail "--export .$format says: $(cat "$WORK/export-$format.out")"
done
"$python" - "$WORK/study.csv" "$WORK/study.xlsx" "$WORK/results"/*_4217.scores.csv <<'EOF' || fail "the exported tables are not the record's"
import csv, openpyxl, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
assert len(rows) == 1 and rows[0]["subject_code"] == "4217", rows
assert rows[0]["subject_name"] == "Йорданова И.И." and rows[0]["a434"] == "0", rows[0]
scales = [r for r in csv.DictReader(open(sys.argv[3], encoding="utf-8", newline="")) if r["row_type"] == "scale"]
assert scales and all(rows[0]["scale_%s_raw" % s["id"]] == s["raw_score"] for s in scales), rows[0]
cells = list(openpyxl.load_workbook(sys.argv[2]).worksheets[0].iter_rows(values_only=True))
assert len(cells) == 2 and cells[1][1] == "4217" and cells[1][16] == 1, cells[1][:17]
EOF
printf "GET FILE='%s'.\nLIST /VARIABLES=subject_code subject_name sex a001 a434.\n" "$WORK/study.sav" >"$WORK/read.sps"
pspp -o "$WORK/pspp.csv" "$WORK/read.sps" || fail "PSPP cannot read the exported .sav"
grep -qx "4217,Йорданова И.И.,female,1,0" "$WORK/pspp.csv" || fail "PSPP reads: $(cat "$WORK/pspp.csv")"

step "typed at a command prompt, \"tirvane\" is the console twin: the prompt waits for it, its lines show there, its status is %ERRORLEVEL%, and a misuse is told there without a box"
# As an administrator's batch file runs it, from the program's folder, where cmd takes tirvane.com
# before tirvane.exe. A message box would hold the prompt until the timeout.
record=$(compgen -G "$WORK/results/*_4217.csv")
printf '@cd /d "C:\\Program Files\\Tirvane"\r\n@tirvane --score demo-scales.txt "Z:%s"\r\n@echo status=%%ERRORLEVEL%%\r\n@tirvane --results-dri x\r\n@echo status=%%ERRORLEVEL%%\r\n@exit /b 0\r\n' \
    "${record//\//\\}" >"$WINEPREFIX/drive_c/console.bat"
timeout 60 "$wine" cmd /c 'C:\console.bat' >"$WORK/console.out" 2>"$WORK/console.err" ||
    fail "the batch file did not end by itself: $(cat "$WORK/console.out" "$WORK/console.err")"
console_lines=$(tr -d '\r' <"$WORK/console.out")
grep -q "_4217\.csv: готово: .*_4217\.scores\.csv" <<<"$console_lines" ||
    fail "--score's line is not at the prompt: $console_lines"
[ "$(grep '^status=' <<<"$console_lines")" = "$(printf 'status=0\nstatus=2')" ] ||
    fail "the statuses at the prompt: $console_lines"
grep -q "^tirvane: неизвестный параметр «--results-dri»" <(tr -d '\r' <"$WORK/console.err") ||
    fail "the misuse is not told at the prompt: $(cat "$WORK/console.err")"

step "a broken statements file: refused with exit status 2"
printf 'Первое утверждение файла.\nВторое.\n' >"$WORK/broken.txt"
start_installed --statements "Z:$WORK/broken.txt"
# Nothing else is titled so while no main window is open.
eventually 30 shown Tirvane || fail "no message box: $(probe windows)"
screenshot 11-refused
xdotool key Return
expect_exit 2
grep -q "^Строка 2: " "$WORK/stderr" || fail "the faults are not listed on standard error"

step "a mistyped option, as in a shortcut: in a message box too, exit status 2"
start_installed --results-dri 'C:\x'
eventually 30 shown Tirvane || fail "no message box: $(probe windows)"
screenshot 12-misused
xdotool key Return
expect_exit 2
grep -q "^tirvane: неизвестный параметр «--results-dri»" "$WORK/stderr" ||
    fail "the misuse is not told on standard error: $(cat "$WORK/stderr")"

# The desk beside the station, over the station's finished record.
# shellcheck source=desk.sh
source "$(dirname "$0")/desk.sh"

# The uninstaller's forms and the updates, with what has been set up here.
# shellcheck source=upgrade.sh
source "$(dirname "$0")/upgrade.sh"

#!/usr/bin/env bash
# The command line: --help, --version and misuse with no display, no display at all, the system's
# settings file, and --statements with a broken and a valid file.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# no_display COMMAND...: COMMAND with no window system at all, within a time limit.
no_display() {
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"
}

# misused ARGS...: refused at once, with no display needed: exit status 2, the fault and the
# hint on standard error, nothing on standard output.
misused() {
    local status=0
    no_display "$TIRVANE" "$@" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "$*: exit status $status, expected 2"
    [ ! -s "$WORK/stdout" ] || fail "$*: standard output: $(cat "$WORK/stdout")"
    [ "$(tail -n 1 "$WORK/stderr")" = "По команде «tirvane --help» можно получить дополнительную информацию." ] ||
        fail "$*: standard error ends otherwise: $(cat "$WORK/stderr")"
}

step "--help and --version with no display"
no_display "$TIRVANE" --help >"$WORK/help" || fail "--help failed"
grep -q -- "--statements ФАЙЛ" "$WORK/help" || fail "--help does not list --statements"
grep -q -- "--resume ФАЙЛ" "$WORK/help" || fail "--help does not list --resume"
grep -q "^Использование: tirvane" "$WORK/help" || fail "--help has no usage line"
grep -q "опросником из 434 утверждений" "$WORK/help" || fail "--help does not give the statements' count"
! grep -q "%[0-9]" "$WORK/help" || fail "--help has a placeholder left in it"
[ "$(no_display "$TIRVANE" --version)" = "tirvane 2.01" ] ||
    fail "--version: $(no_display "$TIRVANE" --version)"

step "an unknown option, a stray argument, a missing value: exit status 2, no box"
misused --bogus
expect_stderr "tirvane: неизвестный параметр «--bogus»"
misused stray
expect_stderr "tirvane: лишний аргумент «stray»"
misused --statements
expect_stderr "tirvane: после --statements нужно значение"
misused --resume
expect_stderr "tirvane: после --resume нужно значение"
misused --resume=
expect_stderr "tirvane: пустое имя файла после --resume"
# With a display there, still no box.
start_program --bogus
expect_exit 2
window_shown Tirvane && fail "a box opened for an unknown option"

step "no display at all, or one that is not there: said in Russian, exit status 1"
for display in "" :1000; do
    status=0
    timeout 20 env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$display "$TIRVANE" \
        --results-dir "$WORK/results" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
    [ "$status" -eq 1 ] || fail "DISPLAY=$display: exit status $status, expected 1"
    expect_stderr "tirvane: нет дисплея, на котором могло бы открыться окно"
done

step "the settings file: where --help says, its faults by line like a bad option, its folder used"
settings=$WORK/tirvane.conf
no_settings=$TIRVANE_SETTINGS
export TIRVANE_SETTINGS=$settings
rm -rf "$WORK/set-results"
printf '%s\n' "# set by the test" "results-dir = relative" "colour = red" >"$settings"
no_display "$TIRVANE" --help >"$WORK/help" || fail "--help failed with a bad settings file"
grep -qF "Настройки для всех пользователей компьютера: $settings" "$WORK/help" ||
    fail "--help does not name the settings file: $(cat "$WORK/help")"
misused --results-dir "$WORK/results"
expect_stderr "tirvane: $settings, строка 2: «relative» у ключа «results-dir»: нужен полный путь"
expect_stderr "tirvane: $settings, строка 3: неизвестный ключ «colour»"
step "at a station, a faulty line of the settings file is shown on its screen with the file and line"
printf '%s\n' "[Tirvane]" "station = maybe" >"$settings"
start_program --station
refused 1-station-settings
expect_stderr "tirvane: $settings, строка 2:"
printf '%s\n' "[Tirvane]" "results-dir = $WORK/set-results" >"$settings"
"$TIRVANE" >"$WORK/stdout" 2>"$WORK/stderr" &
PROGRAM_PID=$!
MAIN=$(window_id Tirvane) || fail "no window with the settings file"
xdotool windowfocus --sync "$MAIN"
eventually 5 busy 0 0 1280 1024 || fail "the window is not drawn"
register 7
start_test
eventually 10 compgen -G "$WORK/set-results/*_7.csv.partial" >/dev/null ||
    fail "no record in the settings' folder: $(ls -la "$WORK/set-results" 2>&1)"
close_window
expect_exit 0
# Never the machine's own file.
export TIRVANE_SETTINGS=$no_settings

step "a broken statements file with no display: its faults on standard error, exit status 2"
printf '%s\n' "Коротко." >"$WORK/short.txt"
status=0
no_display "$TIRVANE" --statements "$WORK/short.txt" 2>"$WORK/stderr" || status=$?
[ "$status" -eq 2 ] || fail "exit status $status, expected 2"
expect_stderr "Строка 1: слишком короткое утверждение"
# A display named but not there: the same, never waiting for one.
status=0
timeout 20 env DISPLAY=:1000 "$TIRVANE" --statements "$WORK/short.txt" 2>"$WORK/stderr" ||
    status=$?
[ "$status" -eq 2 ] || fail "exit status $status with a display that is not there, expected 2"
expect_stderr "Строка 1: слишком короткое утверждение"

step "a broken statements file: its faults with their lines, exit status 2"
printf '%s\n' "Коротко." "Это утверждение написано для проверки." \
    "Это утверждение написано для проверки." >"$WORK/broken.txt"
start_program --statements "$WORK/broken.txt"
refused 2-broken-file
expect_stderr "Строка 1: слишком короткое утверждение"
expect_stderr "Строка 3: повторяет строку 2."
expect_stderr "В файле 3 строки, а должно быть 434."
expect_stderr "Исправьте файл и запустите программу снова."

step "a file with very many faults: the message box still fits on the screen"
for ((n = 0; n < 2000; n++)); do echo "?"; done >"$WORK/many.txt"
start_program --statements "$WORK/many.txt"
refused 3-many-faults
expect_stderr "Строка 2000: нет ни одной буквы"

step "a FIFO as the statements file: refused at once, not waited on"
rm -f "$WORK/statements.fifo"
mkfifo "$WORK/statements.fifo"
start_program --statements "$WORK/statements.fifo"
refused 4-fifo
expect_stderr "Это не обычный файл"

step "a valid file: its statement 1 after F1"
for ((n = 1; n <= 434; n++)); do
    echo "Проверочное утверждение из файла, номер $n."
done >"$WORK/valid.txt"
start_main_window --statements "$WORK/valid.txt"
register 7
start_test
statement_shown "Проверочное утверждение из файла, номер 1."
screenshot 5-file-statement-1
close_window
expect_exit 0

#!/usr/bin/env bash
# The command line: --help, --version, an unknown option, and --statements with a broken and a
# valid file.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# refused: the program refused to start: a message box and no main window; OK ends it with 2.
refused() {
    local box
    box=$(window_id Tirvane) || fail "no message box"
    # The box has the main window's title: one window of that title, and it is the box.
    [ "$(xdotool search --onlyvisible --name '^Tirvane$' | wc -l)" -eq 1 ] ||
        fail "a main window opened"
    screenshot "$1"
    read -r _ _ _ height < <(geometry_of "$box")
    [ "$height" -lt 1024 ] || fail "the message box is taller than the screen"
    xdotool windowfocus --sync "$box" key Return
    expect_exit 2
}

expect_stderr() {
    grep -qF -- "$1" "$WORK/stderr" || fail "standard error lacks '$1': $(cat "$WORK/stderr")"
}

step "--help and --version"
"$TIRVANE" --help >"$WORK/help"
grep -q -- "--statements <FILE>" "$WORK/help" || fail "--help does not list --statements"
[ "$("$TIRVANE" --version)" = "Tirvane.Demo 2.01" ] || fail "--version: $("$TIRVANE" --version)"

step "an unknown option: exit status 2"
start_program --bogus
refused 1-unknown-option
expect_stderr "Неизвестный параметр «bogus»."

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

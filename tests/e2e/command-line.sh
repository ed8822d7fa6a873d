#!/usr/bin/env bash
# The command line: --help, --version, an unknown option, and --statements with a broken and a
# valid file.
# shellcheck disable=SC2086,SC2119
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

step "--help and --version"
"$TIRVANE" --help >"$WORK/help"
grep -q -- "--statements <FILE>" "$WORK/help" || fail "--help does not list --statements"
grep -q -- "--resume <FILE>" "$WORK/help" || fail "--help does not list --resume"
[ "$("$TIRVANE" --version)" = "Tirvane.Demo 2.01" ] || fail "--version: $("$TIRVANE" --version)"

step "an unknown option: exit status 2"
start_program --bogus
refused 1-unknown-option
expect_stderr "Unknown option 'bogus'."

step "a broken statements file: its faults with their lines, exit status 2"
printf '%s\n' "Коротко." "Это утверждение написано для проверки." \
    "Это утверждение написано для проверки." >"$WORK/broken.txt"
start_program --statements "$WORK/broken.txt"
refused 2-broken-file
expect_stderr "строка 1: слишком короткое утверждение"
expect_stderr "строка 3: повторяет строку 2"
expect_stderr "строка 4: файл кончается после строки 3"

step "a file with very many faults: the message box still fits on the screen"
for ((n = 0; n < 2000; n++)); do echo "?"; done >"$WORK/many.txt"
start_program --statements "$WORK/many.txt"
refused 3-many-faults
expect_stderr "строка 2000: слишком короткое утверждение"

step "a valid file: its statement 1 after F1"
for ((n = 1; n <= 434; n++)); do
    echo "Проверочное утверждение из файла, номер $n."
done >"$WORK/valid.txt"
start_main_window --statements "$WORK/valid.txt"
register 7
start_test
statement_shown "Проверочное утверждение из файла, номер 1."
screenshot 4-file-statement-1
close_window
expect_exit 0

#!/usr/bin/env bash
# tirvane --score on a machine with no display: a folder of records scored with the demonstration
# key, one line per record, the result files beside the finished ones and nothing beside the
# others; a key with faults refused with their lines; a key made for other statements.
# shellcheck source-path=SCRIPTDIR source=../headless.sh
source "$(dirname "$0")/../headless.sh"
rm -rf "$WORK"
mkdir -p "$WORK/records"
"$MAKE_RECORDS" "$WORK/records" 3
# An unfinished record (its first 217 statements), a record cut off in the middle of a row, and a
# copy of a finished record with a bad answer.
head -n 218 "$WORK/records/S00003.csv" >"$WORK/records/S00004.csv.partial"
head -c 5000 "$WORK/records/S00001.csv" >"$WORK/records/CUT.csv"
sed '300s/,1,\([0-9]*\.[0-9]*\),/,7,\1,/; 300s/,0,\([0-9]*\.[0-9]*\),/,7,\1,/' \
    "$WORK/records/S00002.csv" >"$WORK/records/BAD.csv"

status=0
"$TIRVANE" --score "$DEMO_KEY" "$WORK/records" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
cat "$WORK/stdout"
[ "$status" -eq 1 ] || fail "exit status $status, expected 1 (not every record scored)"
[ "$(wc -l <"$WORK/stdout")" -eq 6 ] || fail "not one line per record"
for n in 1 2 3; do
    stem="$WORK/records/S0000$n"
    grep -qxF "$stem.csv: готово: ${stem##*/}.scores.csv, ${stem##*/}.report.pdf, ${stem##*/}.report.png" \
        "$WORK/stdout" || fail "record $n not told as done"
    for suffix in scores.csv report.pdf report.png; do
        [ -s "$stem.$suffix" ] || fail "no $stem.$suffix"
    done
    [ "$(stat -c %a "$stem.report.pdf")" = 600 ] || fail "the report is readable by others"
done
grep -qF "S00004.csv.partial: не закончена, не оценена: отвечено 217 из 434" "$WORK/stdout" ||
    fail "the partial record is not told"
grep -qF "CUT.csv: запись повреждена, не оценена: строка " "$WORK/stdout" ||
    fail "the cut record is not told with its line"
grep -qF "BAD.csv: запись повреждена, не оценена: строка 300: непонятный ответ «7»" "$WORK/stdout" ||
    fail "the bad answer is not told with its line"
ls "$WORK/records" | grep -q 'S00004.*scores' && fail "the partial record was scored"
ls "$WORK/records" | grep -q 'CUT.*scores' && fail "the cut record was scored"

# The scores as a program reads them: a header, a row per scale and indicator value.
python3 - "$WORK/records/S00001.scores.csv" <<'PYTHON' || fail "scores not as expected"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
scales = [r for r in rows if r["row_type"] == "scale"]
assert [r["id"] for r in scales] == ["READ", "TRIP", "TALK", "HOME"], scales
assert all(r["key_name"] == "Демонстрационный ключ Tirvane" for r in rows)
assert all(r["examination_id"] == "00000000-0000-4000-8000-000000000001" for r in rows)
ids = [r["id"] for r in rows if r["row_type"] == "indicator"]
assert "median_response_s" in ids and "broken_pairs" in ids, ids
PYTHON

# The report is a one-page A4 PDF that a PDF reader renders.
pdfinfo "$WORK/records/S00001.report.pdf" >"$WORK/pdfinfo"
grep -q '^Pages: *1$' "$WORK/pdfinfo" || fail "the report is not one page"
grep -q '^Page size: .*(A4)' "$WORK/pdfinfo" || fail "the report is not A4"
pdftoppm -r 50 -png "$WORK/records/S00001.report.pdf" "$WORK/page"
pdftotext "$WORK/records/S00001.report.pdf" - | grep -q "ДЕМОНСТРАЦИЯ" ||
    fail "the report does not say it is a demonstration"

# Scored again: the scores files beside the records are no records, and nothing else is left.
status=0
"$TIRVANE" --score "$DEMO_KEY" "$WORK/records" >"$WORK/again" 2>/dev/null || status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$WORK/again")" -eq 6 ] || fail "a second scoring: $(cat "$WORK/again")"

before=$(ls "$WORK/records" | wc -l)
"$TIRVANE" --score "$DEMO_KEY" "$WORK/records/S00002.csv" >/dev/null ||
    fail "a single finished record was not scored"
[ "$(ls "$WORK/records" | wc -l)" -eq "$before" ] || fail "scoring again left other files"

# A record damaged after it was scored loses its scores and reports, and its line says so.
cp "$WORK/records/S00002.csv" "$WORK/S00002.good"
sed -i '300s/,1,\([0-9]*\.[0-9]*\),/,7,\1,/; 300s/,0,\([0-9]*\.[0-9]*\),/,7,\1,/' "$WORK/records/S00002.csv"
status=0
"$TIRVANE" --score "$DEMO_KEY" "$WORK/records/S00002.csv" >"$WORK/stdout" || status=$?
[ "$status" -eq 1 ] || fail "a damaged record gave status $status"
grep -F "S00002.csv: запись повреждена" "$WORK/stdout" |
    grep -qF "; прежние баллы и отчёты удалены: S00002.scores.csv, S00002.report.pdf, S00002.report.png" ||
    fail "the stale scores are not told as removed: $(cat "$WORK/stdout")"
compgen -G "$WORK/records/S00002.*.*" >/dev/null && fail "stale scores left: $(ls "$WORK/records")"
cp "$WORK/S00002.good" "$WORK/records/S00002.csv"

# A key that does not name its statements scores, and says that it was not checked.
grep -v '^statements_sha256;' "$DEMO_KEY" >"$WORK/unnamed-key.txt"
"$TIRVANE" --score "$WORK/unnamed-key.txt" "$WORK/records/S00001.csv" >"$WORK/stdout" ||
    fail "a key without statements_sha256 did not score"
grep -qF "S00001.csv: готово: S00001.scores.csv, S00001.report.pdf, S00001.report.png; ключ не называет контрольную сумму утверждений" \
    "$WORK/stdout" || fail "the unchecked key is not told: $(cat "$WORK/stdout")"
pdftotext "$WORK/records/S00001.report.pdf" - | tr '\n' ' ' | grep -qF "не проверено, что ключ" ||
    fail "the report does not say the key was not checked"

# A key with faults: each told with its line, status 2, nothing scored.
printf 'key;K\nversion;1\nscale;A;А\nyes;A;1 500\nnorm;B;male;;1;0\n' >"$WORK/bad-key.txt"
status=0
"$TIRVANE" --score "$WORK/bad-key.txt" "$WORK/records" >"$WORK/stdout" 2>"$WORK/stderr" || status=$?
[ "$status" -eq 2 ] || fail "a faulty key gave status $status"
grep -qF "Строка 4: номер утверждения «500»" "$WORK/stderr" || fail "the key's fault on line 4"
grep -qF "Строка 5: неизвестная шкала «B»" "$WORK/stderr" || fail "the key's fault on line 5"
[ ! -s "$WORK/stdout" ] || fail "a refused key scored something"

# A key made for other statements.
sed 's/^statements_sha256;.*/statements_sha256;'"$(printf '%064d' 0)"'/' "$DEMO_KEY" >"$WORK/other-key.txt"
status=0
"$TIRVANE" --score "$WORK/other-key.txt" "$WORK/records/S00001.csv" >"$WORK/stdout" ||
    status=$?
[ "$status" -eq 1 ] || fail "a key for other statements gave status $status"
grep -qF "S00001.csv: другие утверждения, не оценена: ключ составлен для утверждений с контрольной суммой 0000" \
    "$WORK/stdout" || fail "the other statements are not told"

# A FIFO in place of the key: refused at once.
mkfifo "$WORK/fifo"
status=0
timeout 10 "$TIRVANE" --score "$WORK/fifo" "$WORK/records" 2>"$WORK/stderr" || status=$?
[ "$status" -eq 2 ] || fail "a FIFO for a key gave status $status"

# A record or folder that is not there: refused before anything is scored.
status=0
"$TIRVANE" --score "$DEMO_KEY" "$WORK/records/S00001.csv" "$WORK/nothing" >"$WORK/stdout" \
    2>"$WORK/stderr" || status=$?
[ "$status" -eq 2 ] || fail "a missing record gave status $status"
grep -qF "нет такого файла или папки: $WORK/nothing" "$WORK/stderr" ||
    fail "the missing record is not named: $(cat "$WORK/stderr")"
[ ! -s "$WORK/stdout" ] || fail "records were scored beside a missing one"
echo "PASS"

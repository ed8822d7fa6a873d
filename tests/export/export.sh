#!/usr/bin/env bash
# The export as an analyst runs it, with no display: a folder of made-up records (the cases the
# export must handle) turned into .csv, .xlsx and .sav, each read back by what analysts use:
# Python's csv module against the records themselves, openpyxl, PSPP and R's haven.
# The environment names the program (TIRVANE), the record maker (MAKE_RECORDS) and a folder for
# the run's files (WORK).
# shellcheck source-path=SCRIPTDIR source=../headless.sh
source "$(dirname "$0")/../headless.sh"
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import openpyxl' 2>/dev/null || fail "python3-openpyxl is missing: run scripts/install-deps.sh test"
command -v pspp >/dev/null || fail "pspp is missing: run scripts/install-deps.sh test"
Rscript -e 'library(haven)' >/dev/null 2>&1 || fail "r-cran-haven is missing: run scripts/install-deps.sh test"

cd "$WORK"
rm -rf results other out && mkdir -p out
"$MAKE_RECORDS" results
export RESULTS=$WORK/results

# export_to OUT STATUS ARGS...: the export's standard output in OUT.out, its status checked.
export_to() {
    local out=$1 want=$2 status=0
    shift 2
    "$TIRVANE" --export "$out" "$@" >"$out.out" 2>"$out.err" || status=$?
    [ "$status" -eq "$want" ] || fail "--export $out $*: status $status, not $want: $(cat "$out.out" "$out.err")"
}

step "each format: one line per record, the summary last, status 1 for the skipped"
for format in csv xlsx sav; do
    export_to "out/study.$format" 1 results
    diff <(sed 's/: .*//' "out/study.$format.out" | head -n 7) - <<'EXPECTED' || fail "the lines of .$format"
взята
взята
взята
пропущена
пропущена
взята
пропущена
EXPECTED
    tail -n 1 "out/study.$format.out" | grep -qx "Итого файлов: 7; взято: 4; пропущено: 3. Таблица: out/study.$format (4 строки)." ||
        fail "the summary of .$format: $(tail -n 1 "out/study.$format.out")"
done
grep -q "^пропущена: results/20261225-100000_B-6.csv: строка 2: .*«other»" out/study.csv.out || fail "the bad record's line"
grep -q "^Незаконченные записи: results/20261224-100000_P-5.csv.partial$" out/study.csv.out || fail "the partial record in the summary"
grep -q "^Продолженные после перерыва: results/20261223-100000_NA.csv$" out/study.csv.out || fail "the resumed record in the summary"

step "the CSV against the records: values, order by the instant, the guard applied again"
"$PYTHON" - out/study.csv <<'PYTHON' || fail "the CSV is not the records'"
import csv, glob, os, sys
def rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))
raw = open(sys.argv[1], "rb").read()
assert raw.count(b"\r\n") == 5 and b"\n" not in raw.replace(b"\r\n", b""), "CRLF lines"
table = rows(sys.argv[1])
assert [r["subject_code"] for r in table] == ["0042", "12", "NA", "0042"], [r["subject_code"] for r in table]
assert table[0]["started_at_utc"] < table[1]["started_at_utc"] and table[0]["started_at"] > table[1]["started_at"]
assert table[0]["subject_name"] == "'=Иванова А.Б." and table[2]["subject_name"] == "''Сидорова"
assert table[2]["resumptions"] == "1" and table[0]["resumptions"] == "0"
assert table[1]["birth_date"] == "" and table[1]["age_years"] == ""
for row in table:
    record = rows(row["source_file"])
    assert len(record) == 434
    first = record[0]
    for column in ("subject_code", "subject_name", "sex", "birth_date", "started_at", "examination_id",
                   "program_version", "statements_source", "statements_sha256", "time_zone"):
        assert row[column] == first[column], (column, row[column], first[column])
    for r in record:
        n = int(r["statement"])
        assert row["a%03d" % n] == r["answer"] and row["rt%03d" % n] == r["response_time_s"], n
PYTHON

step "the workbook through openpyxl: codes as text, typed cells, the records sheet"
"$PYTHON" - out/study.xlsx out/study.csv <<'PYTHON' || fail "the workbook is not as expected"
import csv, datetime, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
assert book.sheetnames == ["study", "records"], book.sheetnames
sheet = book["study"]
cells = list(sheet.iter_rows(values_only=True))
header = list(cells[0])
with open(sys.argv[2], newline="", encoding="utf-8") as f:
    table = list(csv.DictReader(f))
assert header == list(table[0].keys())
col = {name: i for i, name in enumerate(header)}
assert [r[col["subject_code"]] for r in cells[1:]] == ["0042", "12", "NA", "0042"]
first = cells[1]
assert first[col["subject_name"]] == "=Иванова А.Б.", first[col["subject_name"]]
assert first[col["birth_date"]] == datetime.datetime(1990, 5, 17), first[col["birth_date"]]
assert first[col["started_at"]] == datetime.datetime(2026, 12, 22, 9, 5, 7)
assert first[col["started_at_utc"]] == datetime.datetime(2026, 12, 22, 6, 5, 7)
assert cells[2][col["birth_date"]] is None and cells[2][col["age_years"]] is None
for row, csv_row in zip(cells[1:], table):
    for n in range(1, 435):
        assert row[col["a%03d" % n]] == int(csv_row["a%03d" % n])
        assert abs(row[col["rt%03d" % n]] - float(csv_row["rt%03d" % n])) < 1e-9
    assert row[col["age_years"]] in (None, int(csv_row["age_years"] or 0))
for row in sheet.iter_rows(min_row=2):
    for cell in row:
        assert cell.data_type != "f", cell.coordinate
records = list(book["records"].iter_rows(values_only=True))
assert records[0] == ("file", "outcome", "why"), records[0]
assert [r[1] for r in records[1:]] == ["взята", "взята", "взята", "пропущена", "пропущена", "взята", "пропущена"]
assert records[7][2].startswith("тот же идентификатор обследования"), records[7]
PYTHON

step "the README's recipes: pandas keeps the codes from the workbook, R from the record's CSV"
"$PYTHON" -W ignore - out/study.xlsx <<'PYTHON' || fail "pandas loses the codes"
import sys, pandas
study = pandas.read_excel(sys.argv[1], dtype={"subject_code": str}, keep_default_na=False, na_values=[""])
assert list(study["subject_code"]) == ["0042", "12", "NA", "0042"], list(study["subject_code"])
assert study["age_years"].dtype == float and str(study["birth_date"].dtype).startswith("datetime64")
PYTHON
Rscript -e 'r <- read.csv(commandArgs(TRUE)[1], colClasses = "character", na.strings = character(0))
    stopifnot(r$subject_code[1] == "NA", r$resumed_at[1] == "")' results/20261223-100000_NA.csv ||
    fail "R loses the code NA"

step "the SPSS file through PSPP: UTF-8, labels, value labels, dates"
cat >out/read.sps <<'SPS'
SYSFILE INFO FILE='out/study.sav'.
GET FILE='out/study.sav'.
LIST /VARIABLES=subject_code sex birth_date started_at started_at_utc a001 rt001.
SPS
pspp -o out/pspp.csv out/read.sps || fail "PSPP cannot read the file"
"$PYTHON" - out/pspp.csv "$STATEMENTS" out/labels.txt <<'PYTHON' || fail "PSPP reads something else"
import csv, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
# A label gives a word marked {masculine|feminine} in both forms: «поступил(а)», «один (одна)».
def both(m):
    he, she = m.group(1), m.group(2)
    return he + "(" + she[len(he):] + ")" if she.startswith(he) and she != he else he + " (" + she + ")"
statements = [re.sub(r"\{([^{|}]+)\|([^{|}]+)\}", both, s)
              for s in open(sys.argv[2], encoding="utf-8").read().splitlines()]
open(sys.argv[3], "w", encoding="utf-8").write("\n".join(statements) + "\n")
def cut(s):
    return s.encode("utf-8")[:255].decode("utf-8", "ignore")
assert "Encoding,UTF-8" in text, "not UTF-8"
tables = {}
for block in text.split("\n\n"):
    lines = block.strip().splitlines()
    if lines and lines[0].startswith("Table: "):
        tables.setdefault(lines[0][7:], list(csv.reader(lines[1:])))
variables = {r[0]: r for r in tables["Variables"][1:]}
assert len(variables) == 16 + 868, len(variables)
for n in range(1, 435):
    a, rt = variables["a%03d" % n], variables["rt%03d" % n]
    assert a[2] == cut(statements[n - 1]), (n, a[2])
    assert a[3] == "Nominal" and rt[3] == "Scale" and a[7] == "F1.0"
    assert rt[2] == "Время ответа на утверждение %03d, с" % n
long = [n for n in range(1, 435) if len(statements[n - 1].encode("utf-8")) > 255]
assert all(len(variables["a%03d" % n][2].encode("utf-8")) <= 255 for n in long)
assert variables["subject_code"][7].startswith("A") and variables["birth_date"][7] == "SDATE10"
assert variables["started_at"][7].startswith("DATETIME20")
labels = tables["Value Labels"]
assert ["Пол", "female", "Женский"] in labels and ["", "male", "Мужской"] in labels, labels[:4]
assert ["", "1", "Да"] in labels and any(r[1:] == ["0", "Нет"] for r in labels)
data = tables["Data List"]
assert data[1] == ["0042", "female", "1990/05/17", "22-DEC-2026 09:05:07", "22-DEC-2026 06:05:07", data[1][5], data[1][6]], data[1]
assert [r[0] for r in data[1:]] == ["0042", "12", "NA", "0042"] and data[2][2] == "."
PYTHON

step "the SPSS file through R's haven: labels, values, dates"
Rscript - out/study.sav out/study.csv out/labels.txt <<'R' || fail "haven reads something else"
library(haven)
args <- commandArgs(trailingOnly = TRUE)
d <- read_sav(args[1])
t <- read.csv(args[2], colClasses = "character", encoding = "UTF-8")
statements <- readLines(args[3], encoding = "UTF-8")
stopifnot(nrow(d) == 4, ncol(d) == 884)
stopifnot(is.character(d$subject_code), all(d$subject_code == c("0042", "12", "NA", "0042")))
# Not given is a missing value, not a third sex.
stopifnot(identical(as.character(d$sex), c("female", "male", NA, "female")))
stopifnot(identical(attr(read_sav(args[1], user_na = TRUE)$sex, "na_values"), ""))
stopifnot(grepl("местное время", attr(d$started_at, "label")))
stopifnot(identical(unname(attr(d$sex, "labels")[c("Мужской", "Женский")]), c("male", "female")))
stopifnot(identical(unname(attr(d$a001, "labels")[c("Да", "Нет")]), c(1, 0)))
stopifnot(inherits(d$birth_date, "Date"), format(d$birth_date[1]) == "1990-05-17", is.na(d$birth_date[2]))
stopifnot(inherits(d$started_at, "POSIXct"), format(d$started_at[1], tz = "UTC") == "2026-12-22 09:05:07")
stopifnot(format(d$started_at_utc[1], tz = "UTC") == "2026-12-22 06:05:07")
for (n in 1:434) {
    a <- sprintf("a%03d", n); rt <- sprintf("rt%03d", n)
    label <- attr(d[[a]], "label")
    stopifnot(nchar(label, type = "bytes") <= 255, startsWith(statements[n], label))
    stopifnot(identical(as.numeric(d[[a]]), as.numeric(t[[a]])))
    stopifnot(all(abs(as.numeric(d[[rt]]) - as.numeric(t[[rt]])) < 1e-9))
    stopifnot(attr(d[[rt]], "label") == sprintf("Время ответа на утверждение %03d, с", n))
}
R

step "unfinished records on request, their missing statements empty"
export_to out/partial.csv 1 --include-partial results
grep -q "^взята: results/20261224-100000_P-5.csv.partial (незаконченная: отвечено 100 из 434)$" out/partial.csv.out ||
    fail "the partial record is not taken: $(cat out/partial.csv.out)"
"$PYTHON" - out/partial.csv <<'PYTHON' || fail "the partial row"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
p = [r for r in rows if r["subject_code"] == "P-5"][0]
assert p["a100"] in ("0", "1") and p["a101"] == "" and p["rt434"] == "" and p["finished_at"] == ""
PYTHON

step "records of other statements: refused with their groups, or told apart"
mkdir -p other
sed -E 's/,[0-9a-f]{64},Europe/,'"$(printf 'b%.0s' {1..64})"',Europe/' results/20261222-083000_12.csv |
    sed 's/-0000-4000-8000-000000000003,/-0000-4000-8000-000000000099,/' >other/licensed.csv
export_to out/mixed.csv 2 results other/licensed.csv
[ ! -e out/mixed.csv ] || fail "a mixed table was written"
grep -q "разными наборами утверждений" out/mixed.csv.err && grep -q "^    other/licensed.csv$" out/mixed.csv.err ||
    fail "the groups are not listed: $(cat out/mixed.csv.err)"
export_to out/mixed.sav 1 --allow-mixed results other/licensed.csv
grep -q "(5 строк)\.$" out/mixed.sav.out || fail "the mixed table: $(tail -n 1 out/mixed.sav.out)"

step "scale scores as columns: each record's own scores, as --score gives them"
rm -rf scored && mkdir scored && cp results/*.csv scored/
status=0
"$TIRVANE" --score "$SCALES" scored >out/score.out 2>&1 || status=$?
[ "$status" -le 1 ] || fail "--score: status $status: $(cat out/score.out)"
export_to out/scored.csv 1 --scales "$SCALES" scored
grep -q "scores\.csv" out/scored.csv.out && fail "a scores file read as a record: $(cat out/scored.csv.out)"
"$PYTHON" - out/scored.csv <<'PYTHON' || fail "the export's scores are not the scoring's"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
assert len(rows) == 4, len(rows)
for row in rows:
    stem = row["source_file"][: -len(".csv")]
    scores = list(csv.DictReader(open(stem + ".scores.csv", newline="", encoding="utf-8")))
    assert scores, stem
    for s in scores:
        if s["row_type"] == "scale":
            assert row["scale_%s_raw" % s["id"]] == s["raw_score"], (stem, s)
            assert row["scale_%s_t" % s["id"]] == s["t_score"], (stem, s)
        else:
            assert float(row["ind_" + s["id"]]) == float(s["value"]), (stem, s, row["ind_" + s["id"]])
PYTHON

step "scales whose names differ in case or are Cyrillic: unique, readable columns with their own values"
cat >out/cases-key.txt <<'KEY'
key;Проверка имён
version;1
scale;A;Активность
yes;A;1-20
scale;a;Апатия
no;a;1-20
scale;ЧТ;Чтение
yes;ЧТ;21-40
KEY
export_to out/cases.sav 1 --scales out/cases-key.txt results
export_to out/cases.csv 1 --scales out/cases-key.txt results
Rscript - out/cases.sav out/cases.csv <<'R' || fail "the scales' columns in the .sav"
library(haven)
args <- commandArgs(trailingOnly = TRUE)
d <- read_sav(args[1])
t <- read.csv(args[2], colClasses = "character", encoding = "UTF-8")
stopifnot(!any(duplicated(tolower(names(d)))))
stopifnot(all(c("scale_A_raw", "scale_a_raw_4", "scale_ChT_raw") %in% names(d)))
stopifnot(all(as.numeric(d$scale_A_raw) == as.numeric(t$scale_A_raw)))
# A counts "Да" to statements 1-20 and a their "Нет": the two always make 20.
stopifnot(all(as.numeric(d$scale_A_raw) + as.numeric(d$scale_a_raw_4) == 20))
stopifnot(attr(d$scale_a_raw_4, "label") == "a «Апатия»: сырой балл")
stopifnot(attr(d$scale_ChT_raw, "label") == "ЧТ «Чтение»: сырой балл")
stopifnot(attr(d$ind_median_response_s, "format.spss") == "F12.3")
stopifnot(all(d$key_name == "Проверка имён"), all(nchar(d$key_sha256) == 64))
R

step "no record taken: the table there before stays as it was, status 3"
export_to out/good.sav 1 results
before=$(sha256sum <out/good.sav)
export_to out/good.sav 3 results/20261224-100000_P-5.csv.partial
grep -q "ни одна запись не взята" out/good.sav.err || fail "not told: $(cat out/good.sav.err)"
[ "$(sha256sum <out/good.sav)" = "$before" ] || fail "the good table was replaced"

step "--recursive follows linked folders, each real folder once"
rm -rf tree && mkdir -p tree/real
cp results/20261222-090507_0042.csv tree/real/
ln -s real tree/link
ln -s .. tree/real/loop
export_to out/tree.csv 0 --recursive tree
grep -qx "Итого файлов: 1; взято: 1; пропущено: 0. Таблица: out/tree.csv (1 строка)." out/tree.csv.out ||
    fail "the linked folders: $(cat out/tree.csv.out)"

step "a table kept among the records is no record and is written again"
export_to results/study.csv 1 results
export_to results/study.csv 1 results
grep -qE "^(взята|пропущена): results/study.csv" results/study.csv.out && fail "the table was read as a record: $(cat results/study.csv.out)"
tail -n 1 results/study.csv.out | grep -q "^Итого файлов: 7;" || fail "the second export: $(cat results/study.csv.out)"
rm results/study.csv results/study.csv.out results/study.csv.err

step "the indicators for unfinished records too, with their flags, the norm groups and the key"
export_to out/partial-scored.csv 1 --include-partial --scales "$SCALES" results
"$PYTHON" - out/partial-scored.csv <<'PYTHON' || fail "the scores of the unfinished record"
import csv, sys
rows = {r["subject_code"]: r for r in csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8"))}
p = rows["P-5"]
assert p["scale_READ_raw"] == "" and p["scale_READ_norm"] == "", p["scale_READ_raw"]
assert p["ind_median_response_s"] != "" and p["ind_median_response_s_flag"] in ("0", "1")
f = rows["12"]
assert f["scale_READ_raw"] != "" and f["ind_yes_percent_flag"] in ("0", "1")
assert f["scale_TRIP_norm"].startswith(("female", "male")), f["scale_TRIP_norm"]
assert {r["key_name"] for r in rows.values()} == {"Демонстрационный ключ Tirvane"}
assert {len(r["key_sha256"]) for r in rows.values()} == {64}
PYTHON

step "--without-names and --long, in every format"
for format in csv xlsx sav; do
    export_to "out/plain.$format" 1 --without-names results
    export_to "out/long.$format" 1 --long results
done
"$PYTHON" - <<'PYTHON' || fail "the shapes in CSV and XLSX"
import csv, openpyxl
plain = list(csv.reader(open("out/plain.csv", newline="", encoding="utf-8")))
assert "subject_name" not in plain[0] and "source_file" not in plain[0] and len(plain[0]) == 14 + 868
assert not any("Иванова" in cell for row in plain for cell in row)
book = openpyxl.load_workbook("out/plain.xlsx")["study"]
assert "subject_name" not in [c.value for c in book[1]] and "source_file" not in [c.value for c in book[1]]
rows = list(csv.DictReader(open("out/long.csv", newline="", encoding="utf-8")))
assert list(rows[0].keys()) == ["examination_id", "subject_code", "statement", "answer", "response_time_s", "resumed", "spoken_s", "repeats"]
assert len(rows) == 4 * 434, len(rows)
na = [r for r in rows if r["subject_code"] == "NA"]
assert [int(r["statement"]) for r in na] == list(range(1, 435))
assert {r["resumed"] for r in na} == {"0", "1"} and {r["resumed"] for r in rows if r["subject_code"] == "12"} == {"0"}
record = {r["statement"]: r for r in csv.DictReader(open("results/20261223-100000_NA.csv", newline="", encoding="utf-8"))}
assert all(r["answer"] == record[r["statement"]]["answer"] and r["response_time_s"] == record[r["statement"]]["response_time_s"] for r in na)
sheet = openpyxl.load_workbook("out/long.xlsx")["study"]
assert sheet.max_row == 1 + 4 * 434, sheet.max_row
PYTHON
Rscript -e 'library(haven); p <- read_sav("out/plain.sav"); l <- read_sav("out/long.sav")
    stopifnot(!("subject_name" %in% names(p)), !("source_file" %in% names(p)), ncol(p) == 14 + 868)
    stopifnot(nrow(l) == 4 * 434, identical(names(l), c("examination_id", "subject_code", "statement", "answer", "response_time_s", "resumed", "spoken_s", "repeats")))' ||
    fail "the shapes in the .sav"

step "a record whose line ends became LF is read, and scored"
rm -rf lf && mkdir lf
tr -d '\r' <results/20261222-090507_0042.csv >lf/20261222-090507_0042.csv
export_to out/lf.csv 0 lf
"$TIRVANE" --score "$SCALES" lf >out/lf-score.out 2>&1 || fail "an LF record not scored: $(cat out/lf-score.out)"
grep -q "готово" out/lf-score.out || fail "an LF record not scored: $(cat out/lf-score.out)"

step "usage errors: status 2, nothing written"
export_to out/none.csv 2
grep -q "^По команде «tirvane --help» можно получить дополнительную информацию.$" out/none.csv.err || fail "no hint: $(cat out/none.csv.err)"
export_to out/bad.ods 2 results
before=$(sha256sum <results/20261222-090507_0042.csv)
export_to results/20261222-090507_0042.csv 2 results
[ "$(sha256sum <results/20261222-090507_0042.csv)" = "$before" ] || fail "a record was written over"
echo "all export checks passed"

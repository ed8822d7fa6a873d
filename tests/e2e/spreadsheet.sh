#!/usr/bin/env bash
# A finished record as researchers read it: the spreadsheet copy through openpyxl, LibreOffice
# Calc and Gnumeric (typed cells, Cyrillic text, a code that looks like a formula kept as text,
# the details sheet) and the CSV's
# provenance columns, with statements given in a file of other line ends than the built-in one,
# on a station with Russian regional settings.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Debian's own Python, which has the modules that scripts/install-deps.sh installs, whatever
# other Python comes first in PATH.
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import openpyxl' 2>/dev/null ||
    fail "python3-openpyxl is missing: run scripts/install-deps.sh test"

export TZ=Europe/Moscow
rm -rf "$WORK/results" "$WORK/statements"
mkdir -p "$WORK/statements"
# The same texts with CRLF line ends and a byte-order mark: the checksum must not change.
LICENSED="$WORK/statements/утверждения (копия).txt"
{
    printf '\357\273\277'
    sed 's/$/\r/' "$STATEMENTS"
} >"$LICENSED"
# copy_written: the spreadsheet copy is there; the pattern is matched afresh at each call.
copy_written() {
    compgen -G "$WORK/results/*_1_2.xlsx" >/dev/null
}

VERSION=$("$TIRVANE" --version | awk '{print $NF}')
export LICENSED VERSION

# A station with Russian regional settings, where the C library writes decimal commas: the
# program runs in a Russian locale built here, so that no installed locale is needed.
rm -rf "$WORK/locale"
mkdir -p "$WORK/locale"
localedef -i ru_RU -f UTF-8 "$WORK/locale/ru_RU.UTF-8" ||
    fail "no Russian locale could be built: run scripts/install-deps.sh test"
cat >"$WORK/tirvane-ru" <<SCRIPT
#!/bin/sh
LOCPATH='$WORK/locale' LC_ALL=ru_RU.UTF-8 exec '$TIRVANE' "\$@"
SCRIPT
chmod +x "$WORK/tirvane-ru"
TIRVANE="$WORK/tirvane-ru"

step "a whole examination of subject =1+2, statements from a file, in a Russian locale"
start_main_window --statements "$LICENSED"
register "=1+2"
start_test
answer_alternately 434
eventually 20 copy_written || fail "no spreadsheet copy: $(ls "$WORK/results")"
close_window
expect_exit 0

step "the CSV: provenance columns after the others, the guard undone by one apostrophe"
"$PYTHON" - "$WORK"/results/*_1_2.csv <<'PYTHON' || fail "the CSV is not as expected"
import csv, hashlib, os, re, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    reader = csv.DictReader(f)
    rows = list(reader)
assert reader.fieldnames == [
    "subject_code", "subject_name", "sex", "birth_date", "started_at", "statement", "answer",
    "response_time_s", "shown_at", "examination_id", "program_version", "statements_source",
    "statements_sha256", "time_zone", "resumed_at", "spoken_s", "repeats"], reader.fieldnames
assert len(rows) == 434, len(rows)
with open(os.environ["STATEMENTS"], encoding="utf-8") as f:
    canonical = "".join(line.rstrip("\r\n") + "\n" for line in f)
checksum = hashlib.sha256(canonical.encode("utf-8")).hexdigest()
uuid = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
assert uuid.match(rows[0]["examination_id"]), rows[0]
for r in rows:
    assert r["subject_code"] == "'=1+2" and r["subject_code"][1:] == "=1+2", r
    assert r["examination_id"] == rows[0]["examination_id"], r
    assert r["program_version"] == os.environ["VERSION"], r
    assert r["statements_source"] == "утверждения (копия).txt", r
    assert r["statements_sha256"] == checksum, (r, checksum)
    assert r["time_zone"] == "Europe/Moscow", r
    assert r["started_at"].endswith("+03:00"), r
    # Not read aloud.
    assert r["spoken_s"] == "" and r["repeats"] == "0", r
PYTHON

step "the spreadsheet: typed cells, the same values as the CSV, no formula, the details sheet"
"$PYTHON" - "$WORK"/results/*_1_2.csv "$WORK"/results/*_1_2.xlsx <<'PYTHON' || fail "the spreadsheet copy is not as expected"
import csv, datetime, os, socket, sys, zipfile
import openpyxl

csv_path, xlsx_path = sys.argv[1:]
with open(csv_path, newline="", encoding="utf-8") as f:
    reader = csv.DictReader(f)
    records = list(reader)
    columns = reader.fieldnames

# Not one formula anywhere in the workbook's sheets.
with zipfile.ZipFile(xlsx_path) as z:
    for name in z.namelist():
        if name.startswith("xl/worksheets/"):
            assert b"<f>" not in z.read(name) and b"<f " not in z.read(name), name

book = openpyxl.load_workbook(xlsx_path)
assert book.sheetnames == ["answers", "examination"], book.sheetnames
sheet = book["answers"]
header = [c.value for c in sheet[1]]
assert header == columns + ["started_at_utc_offset", "shown_at_utc_offset",
                            "resumed_at_utc_offset"], header
rows = list(sheet.iter_rows(min_row=2))
assert len(rows) == 434, len(rows)

def local(text):
    return datetime.datetime.fromisoformat(text).replace(tzinfo=None)

for record, row in zip(records, rows):
    cell = dict(zip(header, row))
    for name in ["subject_code", "subject_name", "sex", "examination_id", "program_version",
                 "statements_source", "statements_sha256", "time_zone"]:
        assert cell[name].data_type == "s", (name, cell[name].data_type)
    assert cell["subject_code"].value == "=1+2", cell["subject_code"].value
    assert cell["subject_name"].value == "Йорданов И.И.", cell["subject_name"].value
    assert cell["sex"].value == "female"
    assert cell["resumed_at"].value is None and cell["resumed_at_utc_offset"].value is None
    assert cell["spoken_s"].value is None and cell["repeats"].value == 0, cell["repeats"].value
    for name in ["examination_id", "program_version", "statements_source", "statements_sha256",
                 "time_zone"]:
        assert cell[name].value == record[name], (name, cell[name].value, record[name])
    birth = cell["birth_date"]
    if record["birth_date"]:
        assert birth.is_date and birth.value == datetime.datetime.fromisoformat(
            record["birth_date"]), (birth.value, record["birth_date"])
    else:
        assert birth.value is None, birth.value
    for name in ["statement", "answer", "response_time_s"]:
        assert cell[name].data_type == "n", (name, cell[name].data_type)
    assert cell["statement"].value == int(record["statement"])
    assert cell["answer"].value == int(record["answer"])
    assert cell["response_time_s"].value == float(record["response_time_s"]), cell["response_time_s"].value
    for name in ["started_at", "shown_at"]:
        assert cell[name].is_date, (name, cell[name].value)
        difference = cell[name].value - local(record[name])
        assert abs(difference.total_seconds()) < 0.0005, (name, cell[name].value, record[name])
        assert cell[name + "_utc_offset"].value == record[name][-6:] == "+03:00"

details = {row[0].value: row[1] for row in book["examination"].iter_rows(min_row=2)}
first = records[0]
assert details["subject_code"].value == "=1+2" and details["subject_code"].data_type == "s"
assert details["subject_name"].value == "Йорданов И.И."
assert details["started_at"].is_date
assert details["started_at"].value == local(first["started_at"])
assert details["started_at_utc_offset"].value == "+03:00"
assert details["finished_at"].is_date and details["finished_at"].value >= details["started_at"].value
assert details["finished_at_utc_offset"].value == "+03:00"
for name in ["examination_id", "program_version", "statements_source", "statements_sha256",
             "time_zone"]:
    assert details[name].value == first[name], (name, details[name].value)
assert details["station"].value == socket.gethostname(), details["station"].value
PYTHON

step "LibreOffice Calc and Gnumeric open the copy: Cyrillic text, the code as text, typed cells, no formula"
command -v soffice >/dev/null && command -v ssconvert >/dev/null ||
    fail "LibreOffice Calc or Gnumeric is missing: run scripts/install-deps.sh test"
rm -rf "$WORK/office"
mkdir -p "$WORK/office"
cp "$WORK"/results/*_1_2.xlsx "$WORK/office/copy.xlsx"
# Calc's own flat file keeps each cell's type and any formula; a profile of the test's own.
soffice -env:UserInstallation="file://$WORK/office/profile" --headless --convert-to fods \
    --outdir "$WORK/office" "$WORK/office/copy.xlsx" >"$WORK/office/soffice.log" 2>&1 ||
    fail "LibreOffice could not open the copy: $(cat "$WORK/office/soffice.log")"
ssconvert -S "$WORK/office/copy.xlsx" "$WORK/office/gnumeric-%n.csv" >"$WORK/office/ssconvert.log" 2>&1 ||
    fail "Gnumeric could not open the copy: $(cat "$WORK/office/ssconvert.log")"
"$PYTHON" - "$WORK/office" <<'PYTHON' || fail "LibreOffice or Gnumeric reads the copy otherwise"
import csv, sys
import xml.etree.ElementTree as ET

folder = sys.argv[1]
office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
table = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"

# Calc: the answers sheet's first row, each cell as (type, text), repeated cells spelt out.
sheet = ET.parse(f"{folder}/copy.fods").getroot().find(f".//{{{table}}}table")
assert not any(f"{{{table}}}formula" in cell.attrib for cell in sheet.iter(f"{{{table}}}table-cell"))
rows = []
for row in sheet.iter(f"{{{table}}}table-row"):
    cells = []
    for cell in row.iter(f"{{{table}}}table-cell"):
        value = (cell.get(f"{{{office}}}value-type"), "".join(cell.itertext()).strip())
        cells += [value] * int(cell.get(f"{{{table}}}number-columns-repeated", "1"))
    rows.append(cells)
calc = dict(zip([text for _, text in rows[0]], rows[1]))
assert calc["subject_code"] == ("string", "=1+2"), calc["subject_code"]
assert calc["subject_name"] == ("string", "Йорданов И.И."), calc["subject_name"]
for name in ["statement", "answer", "response_time_s"]:
    assert calc[name][0] == "float", (name, calc[name])
for name in ["started_at", "shown_at"]:
    assert calc[name][0] == "date", (name, calc[name])
assert calc["statements_source"] == ("string", "утверждения (копия).txt")

# Gnumeric: the same values, both sheets.
with open(f"{folder}/gnumeric-0.csv", encoding="utf-8") as answers:
    first = next(csv.DictReader(answers))
assert first["subject_code"] == "=1+2" and first["subject_name"] == "Йорданов И.И.", first
assert first["statement"] == "1" and float(first["response_time_s"]) > 0, first
with open(f"{folder}/gnumeric-1.csv", encoding="utf-8") as details:
    fields = dict(csv.reader(details))
assert fields["subject_name"] == "Йорданов И.И." and fields["subject_code"] == "=1+2", fields
PYTHON

step "a second examination cut off at statement 4: pandas over *.csv gets only the finished one"
# partial_written: the unfinished record holds three statements; matched afresh at each call.
partial_written() {
    local files
    files=$(compgen -G "$WORK/results/*_P-2.csv.partial") || return 1
    [ "$(grep -c '^P-2,' "$files")" = 3 ]
}
start_main_window --statements "$LICENSED"
register P-2
start_test
xdotool key --delay 20 1 Return 0 Return 1 Return 1
eventually 10 partial_written || fail "the unfinished record does not hold 3 statements"
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
PROGRAM_PID=""
"$PYTHON" - "$WORK/results" <<'PYTHON' || fail "pandas does not read the folder as expected"
import glob, os, sys
import pandas

folder = sys.argv[1]
assert len(glob.glob(os.path.join(folder, "*.csv.partial"))) == 1, os.listdir(folder)
frame = pandas.concat(pandas.read_csv(path) for path in glob.glob(os.path.join(folder, "*.csv")))
assert len(frame) == 434, len(frame)
assert list(frame.columns[-8:]) == ["examination_id", "program_version", "statements_source",
                                    "statements_sha256", "time_zone", "resumed_at", "spoken_s",
                                    "repeats"], list(frame.columns)
assert frame["examination_id"].nunique() == 1
assert set(frame["subject_code"]) == {"'=1+2"}, set(frame["subject_code"])
assert frame["time_zone"].eq("Europe/Moscow").all()
PYTHON

step "the copy cannot be written: the operator is told, the CSV is whole, closing writes the copy"
COPY_FAILURE="$WORK/copy-failure"
rm -rf "$COPY_FAILURE"
start_main_window --results-dir "$COPY_FAILURE"
register C-3
start_test
# The record and its new folder are made on the record's own thread, just after statement 1 shows.
eventually 10 compgen -G "$COPY_FAILURE/*_C-3.csv.partial" >/dev/null || fail "no unfinished record"
partial=$(compgen -G "$COPY_FAILURE/*_C-3.csv.partial")
stem=${partial%.csv.partial}
# A folder where the copy should go.
mkdir "$stem.xlsx"
answer_alternately 434
# The finished record is written once the closing screen is up; the operator's notice below the
# closing lines follows the copy's failure. Each look selects the notice's text with the mouse.
eventually 20 test -f "$stem.csv" || fail "the finished record was not written"
readonly NOTICE="40 440 800 150"
notice_tells() {
    local x y width height
    read -r x y width height <<<"$NOTICE"
    xdotool mousemove $((x + 10)) $((y + 30)) mousedown 1 mousemove $((x + width - 5)) \
        $((y + height - 5)) mouseup 1
    selection PRIMARY 2>/dev/null |
        grep -qF "Не удалось записать копию результатов для электронных таблиц:"
}
eventually 10 notice_tells || fail "the notice does not tell of the copy: '$(selection PRIMARY)'"
screenshot copy-failure-notice
selection PRIMARY | grep -qF "Все ответы сохранены в файле" ||
    fail "the notice does not say where the record is"
[ -f "$stem.csv" ] && [ ! -e "$partial" ] || fail "the finished record is not in place"
record=$(sha256sum <"$stem.csv")
rmdir "$stem.xlsx"
close_window
expect_exit 0
[ -f "$stem.xlsx" ] || fail "closing the window did not write the copy"
[ "$(sha256sum <"$stem.csv")" = "$record" ] || fail "the record changed when the copy was written"

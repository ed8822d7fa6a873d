#!/usr/bin/env bash
# An examination with a scale key (--scales): the key checked before any window opens, and once
# the last statement is left, the scores and the report beside the record, read back here.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

rm -rf "$WORK/results"
step "a key with faults: each with its line before any window, exit status 2"
printf 'key;K\nversion;1\nscale;A;А\nyes;A;1 500\nnorm;B;male;;1;0\n' >"$WORK/bad-key.txt"
status=0
timeout 20 env -u DISPLAY "$TIRVANE" --results-dir "$WORK/results" --scales "$WORK/bad-key.txt" \
    2>"$WORK/stderr" || status=$?
[ "$status" -eq 2 ] || fail "exit status $status, expected 2"
grep -qF "Ключ шкал не принят: $WORK/bad-key.txt" "$WORK/stderr" || fail "no refusal: $(cat "$WORK/stderr")"
grep -qF "Строка 4: номер утверждения «500»" "$WORK/stderr" || fail "no fault for line 4"
grep -qF "Строка 5: неизвестная шкала «B»" "$WORK/stderr" || fail "no fault for line 5"
step "a key made for other statements is refused"
sed 's/^statements_sha256;.*/statements_sha256;'"$(printf '%064d' 0)"'/' "$DEMO_KEY" >"$WORK/other-key.txt"
status=0
timeout 20 env -u DISPLAY "$TIRVANE" --scales "$WORK/other-key.txt" 2>"$WORK/stderr" || status=$?
[ "$status" -eq 2 ] || fail "exit status $status for a key of other statements"
grep -qF "Ключ составлен для других утверждений" "$WORK/stderr" || fail "$(cat "$WORK/stderr")"

step "a whole examination with the demonstration key"
start_main_window --scales "$DEMO_KEY"
register "K-1"
start_test
answer_alternately 434
report_written() {
    compgen -G "$WORK/results/*_K-1.report.png" >/dev/null
}
eventually 30 report_written || fail "no report: $(ls "$WORK/results")"
screenshot scales-finished
close_window
expect_exit 0
stem=$(compgen -G "$WORK/results/*_K-1.csv" | sed 's/\.csv$//')
for suffix in .csv .xlsx .scores.csv .report.pdf .report.png; do
    [ -s "$stem$suffix" ] || fail "no $stem$suffix"
done
pdftoppm -r 60 -png "$stem.report.pdf" "$WORK/report"

step "the scores read back: raw scores counted from the answers, T where a norm fits"
python3 - "$stem.scores.csv" "$stem.csv" "$DEMO_KEY" "$(dirname "$0")" <<'PYTHON' || fail "the scores are not as expected"
import sys
sys.path.insert(0, sys.argv[4])
from hand_scores import read, raw_score, t_score
scores, record, answers, keyed, norms, rows = read(sys.argv[1], sys.argv[2], sys.argv[3], "female")
assert len(answers) == 434
assert list(rows) == list(keyed), (list(rows), list(keyed))
for scale, items in keyed.items():
    raw = raw_score(items, answers)
    r = rows[scale]
    assert int(r["raw_score"]) == raw and int(r["keyed_statements"]) == len(items), (scale, r, raw)
    if scale in norms:
        t = t_score(raw, norms[scale])
        assert r["t_score"] == str(t) and r["norm_group"] == "female", (scale, r, t)
    else:
        # No birth date was given, and these norms go by age.
        assert r["t_score"] == "" and "дата рождения не указана" in r["note"], r
assert all(r["examination_id"] == record[0]["examination_id"] for r in scores)
assert all(r["statements_sha256"] == record[0]["statements_sha256"] for r in scores)
ind = {r["id"]: r for r in scores if r["row_type"] == "indicator"}
assert ind["yes_percent"]["value"] == "50.0", ind["yes_percent"]
assert ind["longest_run"]["value"] == "1", ind["longest_run"]
PYTHON
pdftotext "$stem.report.pdf" - | grep -qF "K-1" || fail "the report does not name the subject"
echo PASS

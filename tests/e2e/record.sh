#!/usr/bin/env bash
# The record survives the end of the process in the middle of the test: killed outright, or its
# window closed, the partial file parses and holds every statement left, with its answer.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

LEFT=7

# check_partial: the file reads with Python's csv module and holds statements 1..LEFT, the
# answers alternating from "Да", each with a response time and the moment it was shown.
check_partial() {
    python3 - "$WORK"/results/*.csv.partial <<'PYTHON' || fail "the partial file is not as left"
import csv, sys
paths = sys.argv[1:]
assert len(paths) == 1, paths
with open(paths[0], newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
left = int(__import__("os").environ["LEFT"])
assert [int(r["statement"]) for r in rows] == list(range(1, left + 1)), rows
for n, r in enumerate(rows, 1):
    assert r["answer"] == str(n % 2), (n, r["answer"])
    assert float(r["response_time_s"]) > 0, r
    assert r["shown_at"][10] == "T", r
    assert r["subject_code"] == "R-5" and r["sex"] == "female", r
PYTHON
}

export LEFT
step "killed at statement $((LEFT + 1)): the partial file holds statements 1 to $LEFT"
to_statement_after "$LEFT"
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
PROGRAM_PID=""
check_partial

step "the window closed at statement $((LEFT + 1)): the same, and exit status 0"
to_statement_after "$LEFT"
close_window
expect_exit 0
check_partial

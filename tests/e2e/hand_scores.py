"""A record's scores worked out by hand from the scale key, for the end-to-end tests to hold the
program's scores file against: raw scores counted from the answers, T from the norms that fit
the subject's sex with no age band."""
import csv
from decimal import Decimal, ROUND_HALF_UP


def read(scores_path, record_path, key_path, sex):
    """The scores file's scale rows by id, the answers by statement, each scale's keyed
    statements (number, keyed "yes"), and the norms (mean, SD) of sex for every age."""
    scores = list(csv.DictReader(open(scores_path, newline="", encoding="utf-8")))
    record = list(csv.DictReader(open(record_path, newline="", encoding="utf-8")))
    answers = {int(r["statement"]): r["answer"] == "1" for r in record}
    keyed, norms = {}, {}
    for line in open(key_path, encoding="utf-8"):
        f = [x.strip() for x in line.rstrip("\n").split(";")]
        if f[0] in ("yes", "no"):
            for n in f[2].split():
                keyed.setdefault(f[1], []).append((int(n), f[0] == "yes"))
        if f[0] == "norm" and f[2] == sex and f[3] == "":
            norms[f[1]] = (Decimal(f[4].replace(",", ".")), Decimal(f[5].replace(",", ".")))
    rows = {r["id"]: r for r in scores if r["row_type"] == "scale"}
    return scores, record, answers, keyed, norms, rows


def raw_score(items, answers):
    return sum(1 for n, yes in items if answers[n] == yes)


def t_score(raw, norm):
    mean, sd = norm
    return (50 + 10 * (raw - mean) / sd).quantize(Decimal(1), rounding=ROUND_HALF_UP)

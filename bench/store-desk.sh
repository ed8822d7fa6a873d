#!/usr/bin/env bash
# The desk listing the lab's store: a server of its own (as the tests start one) holding COUNT
# examinations, listed by the desk's store source into the desk's list model RUNS times with no
# index (the first start of a desk), RUNS times more with the list behind the desk's sorted filter,
# once more until every record is read, and RUNS times from the index that run left.
# usage: bench/store-desk.sh [BUILD_DIR [COUNT [RUNS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-100000}
runs=${3:-3}
# shellcheck source=store-server.sh
source bench/store-server.sh
# Twenty records as a station writes them, each then copied under new examination ids and
# subject codes (inside the record too) until the store holds COUNT.
"$build/tests/export/make_records" "$WORK/records" 20 >/dev/null
"$build/shell/tirvane" --db-import "$PG_HOST_CONN user=admin" "$WORK/records" >/dev/null
started=$(date +%s)
PG_DB=lab pg_admin "
INSERT INTO tirvane.examinations (examination_id, station, subject_code, subject_name, sex,
    birth_date, started_at, statements_sha256, answered, finished, record, record_sha256)
SELECT copy.id, 'bench', copy.code, held.subject_name, held.sex, held.birth_date,
       held.started_at, held.statements_sha256, held.answered, held.finished, copy.record,
       encode(sha256(copy.record), 'hex')
  FROM generate_series(21, $count) AS n
  JOIN (SELECT row_number() OVER (ORDER BY examination_id) - 1 AS at, * FROM tirvane.examinations) held
    ON held.at = n % 20
 CROSS JOIN LATERAL (SELECT ('00000000-0000-4000-9000-' || lpad(n::text, 12, '0'))::uuid AS id,
                            'B' || lpad(n::text, 6, '0') AS code) made
 CROSS JOIN LATERAL (SELECT made.id, made.code,
        convert_to(replace(replace(convert_from(held.record, 'UTF8'),
                                   held.examination_id::text, made.id::text),
                           held.subject_code || ',', made.code || ','), 'UTF8') AS record) copy;
ANALYZE tirvane.examinations;"
echo "$count examinations in the store ($(($(date +%s) - started)) s to make)," \
    "$(PG_DB=lab pg_admin "SELECT pg_size_pretty(pg_total_relation_size('tirvane.examinations'))") on disk"
index=$WORK/index.sqlite
bench() {
    echo "$1, load averages $(cut -d' ' -f1-3 /proc/loadavg):" \
        "$("$build/bench/bench_desk" content/demo-scales.txt "$PG_HOST_CONN user=reader" "$1" "$index")"
}
# With no index, as a desk's first start: listed, and (once, being long) every record read.
for run in $(seq "$runs"); do
    bench store-listed
done
for run in $(seq "$runs"); do
    bench store-shown
done
bench store-cold
# Started again, from the index the cold run left.
for run in $(seq "$runs"); do
    bench store-warm
done

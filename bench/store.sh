#!/usr/bin/env bash
# The lab's store measured against a PostgreSQL server of its own (as the tests start one):
# 20 simulated stations answering every 200 ms, then --db-import of 10,000 records.
# usage: bench/store.sh [BUILD_DIR [STATIONS [STATEMENTS [INTERVAL_MS [RECORDS]]]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
stations=${2:-20}
statements=${3:-100}
interval=${4:-200}
many=${5:-10000}
# shellcheck source=store-server.sh
source bench/store-server.sh
echo "load averages at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/tests/export/make_records" "$WORK/stations" "$stations" >/dev/null
"$build/bench/bench_upload" "$PG_HOST_CONN user=station1" "$PG_HOST_CONN user=reader" \
    "$WORK/stations" "$stations" "$statements" "$interval"
# Records of examinations the stations above did not send.
"$build/tests/export/make_records" "$WORK/many" "$((many + stations))" >/dev/null
rm -f "$WORK"/many/S0000[0-9].csv "$WORK"/many/S000[01][0-9].csv "$WORK"/many/S00020.csv
echo "load averages before the import: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/time -f "--db-import of $many records: %e s, peak memory %M KiB" \
    "$build/shell/tirvane" --db-import "$PG_HOST_CONN user=admin" "$WORK/many" | tail -1

#!/usr/bin/env bash
# The station's response-time error with uploading to the lab's store on and off, in one run:
# bench_fidelity's fast subject (answers 100 to 300 ms apart, all 434 statements) against the
# real program, alternately without a store and with --database to a PostgreSQL server of its
# own (as the tests start one, over TLS). Each run with the store ends with how many answers the
# store holds of it. Needs an X server: tests/e2e/with-xvfb.sh bench/store-fidelity.sh.
# usage: bench/store-fidelity.sh [BUILD_DIR [PAIRS [STATEMENTS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
pairs=${2:-3}
statements=${3:-434}
# shellcheck source=store-server.sh
source bench/store-server.sh

fidelity() {
    echo "load averages at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
    "$build/bench/bench_fidelity" --intervals 100 300 --statements "$statements" -- \
        "$build/shell/tirvane" "$@"
}
for pair in $(seq "$pairs"); do
    echo "== pair $pair: uploading off"
    fidelity
    echo "== pair $pair: uploading on"
    fidelity --database "$PG_HOST_CONN user=station1"
    echo "the store holds of it: $(pg_as reader "SELECT answered FROM tirvane.examinations ORDER BY received_at DESC LIMIT 1") answers"
done

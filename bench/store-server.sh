# shellcheck shell=bash
# For the store's benchmarks, from the repository's top folder: a PostgreSQL 15 server of their
# own (as the tests start one: tests/store/pg-cluster.sh), set up with --db-setup, with a station's
# account (station1) and a psychologist's (reader), removed at the end with the folder $WORK.
# build: the build folder. Sets PG_HOST_CONN.
fail() {
    echo "$0: $*" >&2
    exit 1
}
WORK=$(mktemp -d)
# shellcheck source=../tests/store/pg-cluster.sh
source tests/store/pg-cluster.sh
pg_start
trap 'pg_remove; rm -rf "$WORK"' EXIT
"$build/shell/tirvane" --db-setup "$PG_HOST_CONN user=admin" >/dev/null
pg_account station1 tirvane_station
pg_account reader tirvane_psychologist

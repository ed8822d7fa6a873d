# shellcheck shell=bash
# A PostgreSQL 15 server of the test's own: a throwaway cluster in a folder of /tmp (which the
# server's account can reach wherever the checkout lies), on a free port of
# 127.0.0.1 and a socket folder of its own, with TLS from a CA made for the run. It runs as the
# account "postgres" when the test runs as root (the server refuses root), and is stopped when
# the test ends. Never the package's own cluster.
#   pg_start            makes and starts the cluster; sets PG_PORT, PG_CA, PG_HOST_CONN
#   pg_stop [MODE]      stops it (fast, or immediate to act as a crash)
#   pg_resume           starts the stopped cluster again
#   pg_admin SQL...     runs SQL as the cluster's superuser "admin"
#   pg_as ROLE SQL...   runs SQL as ROLE, over TLS with its password from the password file
# Each role's password is "pw-ROLE", in $PGPASSFILE; no password is ever on a command line.

PG_BIN=/usr/lib/postgresql/15/bin
PG_DIR=
PG_SERVER_USER=$(id -un)

pg_run() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

pg_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

pg_start() {
    [ -x "$PG_BIN/initdb" ] || fail "PostgreSQL 15 is not installed (scripts/install-deps.sh test)"
    PG_DIR=$(mktemp -d /tmp/tirvane-pg.XXXXXX)
    mkdir -p "$PG_DIR/tls" "$PG_DIR/other"
    [ "$(id -u)" -ne 0 ] || PG_SERVER_USER=postgres
    # A CA, the server's certificate for localhost signed by it, and a second CA that signed
    # nothing of this server's.
    (
        cd "$PG_DIR/tls"
        openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tirvane test CA" \
            -keyout ca.key -out ca.crt 2>/dev/null
        openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout server.key \
            -out server.csr 2>/dev/null
        printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\n' >san.ext
        openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
            -extfile san.ext -out server.crt 2>/dev/null
        openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Some other CA" \
            -keyout ../other/ca.key -out ../other/ca.crt 2>/dev/null
    )
    chmod 0600 "$PG_DIR/tls/server.key"
    printf 'pw-admin\n' >"$PG_DIR/admin.pw"
    chmod 0755 "$PG_DIR"
    chown -R "$PG_SERVER_USER" "$PG_DIR"
    pg_run "$PG_BIN/initdb" -D "$PG_DIR/data" -A scram-sha-256 --pwfile="$PG_DIR/admin.pw" \
        -U admin -E UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log" 2>&1 ||
        fail "initdb failed: $(cat "$PG_DIR/initdb.log")"
    cat >"$PG_DIR/data/pg_hba.conf" <<HBA
local   all  all                scram-sha-256
hostssl all  all  127.0.0.1/32  scram-sha-256
hostssl all  all  ::1/128       scram-sha-256
HBA
    PG_PORT=$(pg_free_port)
    PG_CA=$PG_DIR/tls/ca.crt
    export PGPASSFILE=$WORK/pgpass
    : >"$PGPASSFILE"
    chmod 0600 "$PGPASSFILE"
    pg_password admin
    pg_resume
    pg_admin "CREATE DATABASE lab"
    PG_HOST_CONN="host=localhost port=$PG_PORT dbname=lab sslmode=verify-full sslrootcert=$PG_CA"
    trap pg_remove EXIT
}

pg_resume() {
    pg_run "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/log" -w -t 30 -o \
        "-k $PG_DIR -p $PG_PORT -c listen_addresses=127.0.0.1 -c ssl=on \
         -c ssl_cert_file=$PG_DIR/tls/server.crt -c ssl_key_file=$PG_DIR/tls/server.key" \
        start >/dev/null || fail "the test's PostgreSQL did not start: $(tail -5 "$PG_DIR/log")"
}

pg_stop() {
    [ -n "$PG_DIR" ] && [ -f "$PG_DIR/data/postmaster.pid" ] || return 0
    pg_run "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m "${1:-fast}" -w stop >/dev/null 2>&1 || true
}

# At the end: stopped, and its folder gone.
pg_remove() {
    pg_stop
    [ -z "$PG_DIR" ] || rm -rf "$PG_DIR"
}

# The role's password in the password file, for any host and database of this server.
pg_password() {
    printf '*:%s:*:%s:pw-%s\n' "$PG_PORT" "$1" "$1" >>"$PGPASSFILE"
}

# SQL goes on standard input, so that no password it sets shows in the process list.
pg_admin() {
    printf '%s\n' "$*" | psql "host=$PG_DIR port=$PG_PORT dbname=${PG_DB:-postgres} user=admin" \
        -v ON_ERROR_STOP=1 -qtAX -f -
}

pg_as() {
    local role=$1
    shift
    printf '%s\n' "$*" | psql "$PG_HOST_CONN user=$role" -v ON_ERROR_STOP=1 -qtAX -f -
}

# A login role granted the group role given, its password in the password file.
pg_account() {
    PG_DB=lab pg_admin "CREATE ROLE $1 LOGIN PASSWORD 'pw-$1'; GRANT $2 TO $1"
    pg_password "$1"
}

#!/usr/bin/env bash
# One results folder shared by two accounts of one group, as stations of a lab share a folder
# on a server: each account locks its records there, whatever its umask and whichever made the
# lock folder first, and a record that one account's program is writing is never offered to
# the other nor taken up by it; once it lets go, the other may go on with it.
set -euo pipefail
export LC_ALL=C.UTF-8

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() {
    echo "-- $*"
}

[ "$(id -u)" -eq 0 ] || {
    echo "SKIP: making the accounts of a group needs root"
    exit 0
}

# Names of this run's own, so that runs at the same time never share them.
group=tvlab$$
first=tva$$
second=tvb$$
# What the accounts run and write, where they can reach it wherever the build lies.
reach=$(mktemp -d /tmp/tirvane-shared.XXXXXX)
holders=()
cleanup() {
    touch "$reach/stop-A1" "$reach/stop-B1"
    wait 2>/dev/null || true
    userdel "$first" 2>/dev/null || true
    userdel "$second" 2>/dev/null || true
    groupdel "$group" 2>/dev/null || true
    rm -rf "$reach"
}
trap cleanup EXIT
# /etc/passwd is locked by one change at a time: another run's may be under way.
retry() {
    local tries=10
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.5
    done
}
retry groupadd "$group" || fail "groupadd $group failed"
retry useradd -M -N -g "$group" -d /nonexistent -s /usr/sbin/nologin "$first" || fail "useradd failed"
retry useradd -M -N -g "$group" -d /nonexistent -s /usr/sbin/nologin "$second" || fail "useradd failed"

chmod 0755 "$reach"
cp "$PROBE" "$reach/sharedprobe"
folder=$reach/results
mkdir "$folder"
chgrp "$group" "$folder"
chmod 2770 "$folder"

# shellcheck disable=SC2016 # the inner shell's own arguments
# as ACCOUNT UMASK COMMAND...: the probe's COMMAND run as ACCOUNT of the group, with UMASK.
as() {
    local account=$1 mask=$2
    shift 2
    setpriv --reuid="$account" --regid="$group" --clear-groups \
        env -i PATH=/usr/bin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen \
        sh -c 'umask "$1"; shift; exec "$@"' sh "$mask" "$reach/sharedprobe" "$@"
}

# hold ACCOUNT UMASK CODE: a record held by ACCOUNT's program until $reach/stop-CODE is made;
# its path in $held once it is written.
hold() {
    local out=$reach/hold-$3.out
    as "$1" "$2" hold "$folder" "$3" "$reach/stop-$3" >"$out" 2>&1 &
    holders+=($!)
    local deadline=$((SECONDS + 10))
    while [ ! -s "$out" ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
    done
    held=$(head -n 1 "$out")
    [ -f "$held" ] || fail "$1 could not begin a record: $(cat "$out")"
}

# listed ACCOUNT NAME: what ACCOUNT's list says of the record NAME.
listed() {
    as "$1" 077 list "$folder" | awk -F '\t' -v name="$2" '$1 == name {print $2}'
}

step "the first account, umask 077, makes the lock folder and holds a record"
hold "$first" 077 A1
a1=$held
step "the second account, umask 022, holds a record in the same folder"
hold "$second" 022 B1
b1=$held

step "neither list offers the other account's live record"
for account in "$first" "$second"; do
    for record in "$a1" "$b1"; do
        said=$(listed "$account" "$(basename "$record")")
        [ "$said" = "продолжается на другой станции" ] ||
            fail "$account's list says of $(basename "$record"): '${said:-nothing}'"
    done
done

step "neither account takes up the other's live record"
for pair in "$first $b1" "$second $a1"; do
    read -r account record <<<"$pair"
    status=0
    said=$(as "$account" 022 resume "$record") || status=$?
    [ "$status" -eq 1 ] || fail "$account took up $record: $said"
    grep -q "обследование сейчас продолжается на другом компьютере" <<<"$said" ||
        fail "$account was refused $record for another reason: $said"
done

step "once the first account's program ends, the second goes on with its record"
touch "$reach/stop-A1"
wait "${holders[0]}" || fail "the first account's program failed: $(cat "$reach/hold-A1.out")"
said=$(listed "$second" "$(basename "$a1")")
[ "$said" = "offered" ] || fail "the record let go is not offered: '$said'"
said=$(as "$second" 022 resume "$a1") || fail "the second account could not go on: $said"
[ "$said" = "resumed after 3" ] || fail "resumed as: $said"

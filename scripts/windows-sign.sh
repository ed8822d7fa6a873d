#!/usr/bin/env bash
# Signs Windows programs in place (Authenticode, SHA-256) with osslsigncode and the certificate and
# key in the PKCS#12 file that TIRVANE_SIGN_PKCS12 names; its password, if it has one, is read
# from the file TIRVANE_SIGN_PASSWORD_FILE names, never from the command line or the environment.
# TIRVANE_SIGN_TIMESTAMP: a time-stamping server's URL, so that the signature outlives the
# certificate. Called by CPack when TIRVANE_SIGN_PKCS12 is set (see windows-build.sh).
# usage: windows-sign.sh FILE...
set -euo pipefail

cert=${TIRVANE_SIGN_PKCS12:?"windows-sign.sh: TIRVANE_SIGN_PKCS12 names no certificate"}
[ -f "$cert" ] || { echo "windows-sign.sh: no certificate $cert" >&2; exit 1; }
options=(-pkcs12 "$cert" -h sha256 -n Tirvane)
if [ -n "${TIRVANE_SIGN_PASSWORD_FILE:-}" ]; then
    options+=(-readpass "$TIRVANE_SIGN_PASSWORD_FILE")
fi
if [ -n "${TIRVANE_SIGN_TIMESTAMP:-}" ]; then
    options+=(-ts "$TIRVANE_SIGN_TIMESTAMP")
fi
# osslsigncode writes a new file, never over one.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for file in "$@"; do
    signed=$work/$(basename "$file")
    if ! osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >"$work/log" 2>&1; then
        cat "$work/log" >&2
        echo "windows-sign.sh: $file could not be signed" >&2
        exit 1
    fi
    chmod --reference="$file" "$signed"
    mv "$signed" "$file"
    echo "windows-sign.sh: signed $file"
done

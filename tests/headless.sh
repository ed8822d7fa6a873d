# shellcheck shell=bash
# Shared by the test scripts that run the program as an analyst does, with no display (the export,
# --score): it must never reach for one, nor depend on the machine's locale.
set -euo pipefail
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() {
    echo "-- $*"
}

#!/usr/bin/env bash
# Runs a command on an Xvfb of its own, with the keyboard layouts us,ru, and ends the server after.
# The server picks a free display number itself (-displayfd), so runs in parallel never collide.
# usage: with-xvfb.sh COMMAND [ARGS...]; XVFB_SCREEN: the screen's size and depth (1280x1024x24
# unless given)
set -euo pipefail

# -noreset: otherwise the server drops the keymap below whenever its last client leaves.
coproc XVFB { exec Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 "${XVFB_SCREEN:-1280x1024x24}" 2>/dev/null; }
# shellcheck disable=SC2153 # coproc sets XVFB_PID
xvfb_pid=$XVFB_PID
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true' EXIT

if ! read -r -t 30 number <&"${XVFB[0]}"; then
    echo "with-xvfb.sh: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$number"
setxkbmap -layout us,ru
"$@"

#!/usr/bin/env bash
# Reading aloud, measured in one run against a sound server of its own whose only output is a
# null sink: how soon a statement is heard (bench_speech), then the response-time error without
# and with reading aloud (bench_fidelity --onset, the same presses both times), with the time from
# each Enter to the statement's pixels and the onset bias.
# usage: tests/e2e/with-xvfb.sh bench/read-aloud.sh [BUILD_DIR [STATEMENTS]]
set -euo pipefail
build=${1:-build}
statements=${2:-150}
work=$(mktemp -d)
mkdir -m 700 "$work/pulse"
XDG_RUNTIME_DIR=$work/pulse HOME=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no -L "module-native-protocol-unix socket=$work/pulse/native" \
    -L "module-null-sink sink_name=nowhere" >"$work/pulse.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -S "$work/pulse/native" ] && break
    sleep 0.1
done
export PULSE_SERVER=unix:$work/pulse/native
echo "load averages: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/bench_speech"
for mode in "" --read-aloud; do
    echo "response times ${mode:-without reading aloud}:"
    "$build/bench/bench_fidelity" --onset --statements "$statements" -- "$build/shell/tirvane" $mode
done

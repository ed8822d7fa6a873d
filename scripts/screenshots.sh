#!/bin/sh
# Renders the real program at each stage of an examination on an X server of its own and writes
# the pictures to docs/screenshots/: the empty start screen, the About box, the sex chosen with
# code and name typed, the instruction, statement 1 answered and the closing screen.
# Usage: scripts/screenshots.sh [BUILD_DIR [SCREEN [--large-print]]]   (defaults: build, 1280x1024)
# On a screen other than 1280x1024 the pictures go to docs/screenshots/SCREEN/; in large print to
# docs/screenshots/large-print/ (and its SCREEN/).
# Needs Xvfb, xdotool, xwd and ImageMagick: scripts/install-deps.sh test
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/shell/tirvane
screen=${2:-1280x1024}
print=${3:-}
out=$root/docs/screenshots
case "$print" in
"") ;;
--large-print) out=$out/large-print ;;
*)
    echo "the third argument is --large-print or nothing: $print" >&2
    exit 64
    ;;
esac
[ "$screen" = 1280x1024 ] || out=$out/$screen
width=${screen%x*}
height=${screen#*x}
case "$width$height" in
*[!0-9]* | "")
    echo "SCREEN is WIDTHxHEIGHT, such as 1920x1080: $screen" >&2
    exit 64
    ;;
esac
# The program's own rule: on a screen at least 1.5 times its 1021 x 703 design both ways, the
# window is scaled by the largest quarter step that fits. Places below are the design's.
scale=$(awk -v w="$width" -v h="$height" 'BEGIN {
    f = w / 1021 < h / 703 ? w / 1021 : h / 703
    f = int(f * 4) / 4
    print (f >= 1.5 ? f : 1)
}')
scaled() {
    awk -v v="$1" -v f="$scale" 'BEGIN { printf "%d", v * f }'
}
# click X Y BUTTON: a click at a place of the window's design, wherever the scale puts it.
click() {
    xdotool mousemove "$(scaled "$1")" "$(scaled "$2")" click "$3"
}

[ -x "$program" ] || {
    echo "$program is missing: build the program first" >&2
    exit 1
}
for tool in Xvfb xdotool xwd convert; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: run scripts/install-deps.sh test" >&2
        exit 1
    }
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# -noreset keeps the server as it is when its last client leaves; it tells us its display number.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || {
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    }
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
mkdir -m 700 "$work/runtime"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" LC_ALL=C.UTF-8

# Painting takes a moment after each step; nothing here measures anything.
settle() {
    sleep 0.7
}

shot() {
    settle
    xwd -root -silent | convert xwd:- "png:$out/$1.png"
    echo "$out/$1.png"
}

window() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}

# shellcheck disable=SC2086
"$program" $print >"$work/stdout" 2>"$work/stderr" &
program_pid=$!
main=$(window Tirvane)
xdotool windowfocus --sync "$main"
mkdir -p "$out"
shot 01-start

# The About entry is in the window's context menu where there is no system menu to extend.
click 700 520 3
settle
xdotool key Down Return
about=$(window "О программе")
xdotool windowfocus --sync "$about"
xdotool mousemove $((width - 10)) $((height - 14))
shot 02-about
xdotool key Return
xdotool windowfocus --sync "$main"

# cbSex's drop-down button, then "Женский", the second of its two items.
click 457 164 1
settle
click 380 200 1
settle
xdotool type --delay 30 "A-17"
click 339 338 1
xdotool type --delay 30 "Петрова А.Б."
shot 03-registration

xdotool key Return
shot 04-instruction

xdotool key F1
settle
xdotool key 1
shot 05-answered

# The other 433 statements, alternating Да and Нет.
keys="Return"
n=2
while [ "$n" -le 434 ]; do
    keys="$keys $((n % 2)) Return"
    n=$((n + 1))
done
# shellcheck disable=SC2086
xdotool key --delay 15 $keys
shot 06-finish

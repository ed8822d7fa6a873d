# shellcheck shell=bash
# Shared by the Wine tests against the lab's store, sourced after e2e/lib.sh and
# store/pg-cluster.sh: a Wine prefix of the run's own ($WORK/prefix, kept between runs), a
# PostgreSQL server of the test's own, and the keyboard for Cyrillic. FAILED_SHOT names the
# screenshot taken when a step fails.

# The screen as a step found it, for the one who reads why it failed.
fail() {
    screenshot "$FAILED_SHOT" 2>/dev/null || true
    echo "FAIL: $*" >&2
    exit 1
}

export WINEPREFIX=$WORK/prefix WINEDEBUG=-all
# Nothing to fetch Mono or Gecko from, and nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || fail "no $wine: run scripts/install-deps.sh test"
mkdir -p "$WORK"
rm -f "$WORK"/*.png

pg_start
# Every process of the prefix ends with the test, however it ends, and the server with them.
trap 'timeout 30 /usr/lib/wine/wineserver -k 2>/dev/null || true; pg_remove' EXIT
# Wine's keyboard follows the X layout it finds at start: with Russian alone, xdotool types
# Cyrillic as keys Wine reads; digits, Enter, F1 and Esc stay where they are.
setxkbmap -layout ru
if [ ! -e "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    timeout 180 "$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
fi

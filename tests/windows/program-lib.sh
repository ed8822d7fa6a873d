# shellcheck shell=bash
# What the tests that run the Windows program from its folder under Wine, without Wine's desktop,
# share: Wine's environment with a prefix in $WORK, and the program's window met by keys as an
# operator meets it. Sourced after ../e2e/lib.sh, with WORK set; wine names Wine's loader.
# shellcheck disable=SC2034,SC2086,SC2046

# The text of the subject's code and name, in the window.
readonly CODE_TEXT="325 241 290 18"
readonly NAME_TEXT="325 329 290 18"

export WINEPREFIX=$WORK/prefix WINEDEBUG=-all
# Nothing to fetch Mono or Gecko from, and nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || fail "no $wine: run scripts/install-deps.sh test"

# wine_prefix: Wine's keyboard Russian, and the prefix made unless a run before left it.
wine_prefix() {
    # Wine's keyboard follows the X layout it finds at start: with Russian alone, xdotool types
    # Cyrillic as keys Wine reads; digits, Enter, F1 and Esc stay where they are.
    setxkbmap -layout ru
    if [ ! -e "$WINEPREFIX/system.reg" ]; then
        rm -rf "$WINEPREFIX"
        timeout 180 "$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
    fi
}

# client X Y [WIDTH HEIGHT]: a place in the window $MAIN, on the screen. No window manager
# places it: it lies where Wine put it, and moves when the examination locks the station.
client() {
    local x y
    read -r x y _ < <(geometry_of "$MAIN")
    echo $(($1 + x)) $(($2 + y)) "${@:3}"
}

# main_window_drawn: $MAIN, the program's window once it shows, given the focus and drawn.
main_window_drawn() {
    # Wine's first start in a new prefix takes a while.
    MAIN=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tirvane$' | head -n 1)
    [ -n "$MAIN" ] || fail "no window titled Tirvane: $(cat "$WORK/stderr")"
    xdotool windowfocus --sync "$MAIN"
    eventually 10 busy $(client 0 0 1000 600) || fail "the window is not drawn"
}

# register_by_keys CODE NAME SCREENSHOT: from the start screen, a woman with that code and name
# registered, the filled-in form kept as SCREENSHOT, until the instruction is in view.
register_by_keys() {
    # Enter on the start screen leaves the focus to the operator: Tab to the sex, from the list
    # opened, the second item.
    xdotool key Return Tab alt+Down Down Down Return
    eventually 5 busy $(client $GB_NAME) || fail "the name field did not appear"
    # Under load Wine may hand the focus back from the closed list after the first keys that
    # follow: typed once it has, and each field seen to hold what was typed into it.
    sleep 2
    eventually 5 plain $(client $CODE_TEXT) || fail "the code field is not empty"
    xdotool type --delay 50 "$1"
    eventually 5 busy $(client $CODE_TEXT) || fail "the code went elsewhere"
    xdotool key Return
    xdotool type --delay 50 "$2"
    eventually 5 busy $(client $NAME_TEXT) || fail "the name went elsewhere"
    screenshot "$3"
    xdotool key Return
    eventually 5 busy $(client $INSTRUCTION) || fail "no instruction in view"
}

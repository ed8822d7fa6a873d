# shellcheck shell=bash
# Sourced by the scripts that cross-build a library into a static prefix of its own beside the
# Windows Qt, after windows-sources.sh; `here` is the scripts' folder.

cache=${TIRVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tirvane}
mingw=x86_64-w64-mingw32

# prefix_key INPUT...: the name of the prefix the sourcing script makes from what INPUT names,
# with the cross-compiler, its runtime and these scripts themselves: a change to any of them
# builds the prefix anew, and none of them builds Qt again.
prefix_key() {
    {
        echo "$*"
        $mingw-gcc-posix --version | head -n 1
        dpkg-query -W -f='${Version}\n' mingw-w64-x86-64-dev
        cat "$0" "$here/windows-sources.sh" "${BASH_SOURCE[0]}"
    } | sha256sum | cut -c 1-16
}

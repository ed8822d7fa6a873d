#!/usr/bin/env bash
# Every source of the tree as the build compiles it (its compile_commands.json): first that each
# one is compiled with Qt's casts between const char* and QString turned off, then clang-tidy
# over all of them with the checks in the tree's .clang-tidy, a finding failing the test.
# usage: tidy.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
root=$(realpath "$1")
build=$(realpath "$2")
commands=$build/compile_commands.json

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -f "$commands" ] || fail "$commands is missing: the build writes it (CMAKE_EXPORT_COMPILE_COMMANDS)"
command -v run-clang-tidy >/dev/null || fail "clang-tidy is missing: run scripts/install-deps.sh test"

# The tree's own sources: not what the build generates (moc), wherever the build folder is.
mapfile -t sources < <(python3 - "$commands" "$root" "$build" <<'EOF'
import json, os, sys
commands, root, build = sys.argv[1:]
seen = set()
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry['directory'], entry['file']))
    if os.path.commonpath([path, root]) != root or os.path.commonpath([path, build]) == build:
        continue
    if path in seen:
        continue
    seen.add(path)
    flags = entry.get('command') or ' '.join(entry.get('arguments', []))
    missing = [d for d in ('QT_NO_CAST_FROM_ASCII', 'QT_NO_CAST_TO_ASCII') if '-D' + d not in flags]
    print(path + ('\t' + ' '.join(missing) if missing else ''))
EOF
)
[ "${#sources[@]}" -gt 0 ] || fail "no source of the tree in $commands"

echo "-- ${#sources[@]} sources compiled with Qt's casts from and to const char* off"
casts=$(printf '%s\n' "${sources[@]}" | grep $'\t' || true)
[ -z "$casts" ] || fail "compiled with a cast left on:"$'\n'"$casts"

echo "-- clang-tidy over them"
# run-clang-tidy takes regular expressions: each path matched whole, its dots as dots.
patterns=()
for source in "${sources[@]}"; do
    patterns+=("^$(printf '%s' "$source" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$")
done
# Headers count when they are in the tree's own folders, not in a build folder inside it (whose
# moc output is Qt's code).
folders=()
for folder in "$root"/*/; do
    folder=$(realpath "$folder")
    [ -f "$folder/CMakeCache.txt" ] || [ "$folder" = "$build" ] || folders+=("$(basename "$folder")")
done
headers="^$root/($(IFS='|'; echo "${folders[*]}"))/"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if run-clang-tidy -p "$build" -j "$(nproc)" -quiet -header-filter="$headers" \
    "${patterns[@]}" >"$log" 2>&1; then
    echo "-- no findings"
    exit 0
fi
# Only the findings and their context, not the per-file command lines and counts.
sed 's/\x1b\[[0-9;]*m//g' "$log" |
    grep -v -e '^clang-tidy' -e 'warnings\? generated\.$' -e '^Suppressed ' -e '^Use -header-filter' >&2 ||
    cat "$log" >&2
fail "clang-tidy found the above"

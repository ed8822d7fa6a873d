# shellcheck shell=bash
# Shared by the scripts that cross-build libraries for the Windows program from Debian's own source
# packages. Sourced; the caller sets cache and prefix, and, in later_suites, which releases
# after the machine's own may be asked for sources too.

log() {
    echo "${0##*/}: $*" >&2
}

die() {
    log "$*"
    exit 1
}

# source_version PACKAGE: the version of the source package the candidate binary package is built
# from (a rebuild's +bN suffix is the binary's alone).
source_version() {
    apt-cache show --no-all-versions "$1" |
        awk '/^Source:/ && $3 {source = $3} /^Version:/ {binary = $2}
             END {gsub(/[()]/, "", source); print source ? source : binary}'
}

# The deb-src twins of the machine's own deb entries, one per line, so that apt fetches sources
# without a change to the machine's configuration. An entry of the machine's own release gets the
# suites of $later_suites too (same archive, same key), for sources its mirror no longer serves.
source_entries() {
    local release
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        awk -v release="$release" -v later="${later_suites:-}" '
            function flush(   n, m, i, j, u, s, options) {
                if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no") {
                    options = signed == "" ? "" : "[signed-by=" signed "] "
                    n = split(uris, u, /[ \t]+/)
                    m = split(suites, s, /[ \t]+/)
                    for (i = 1; i <= n; i++)
                        for (j = 1; j <= m; j++)
                            if (u[i] != "" && s[j] != "") {
                                print "deb-src " options u[i] " " s[j] " " components
                                if (s[j] == release && later != "")
                                    print "deb-src " options u[i] " " later " " components
                            }
                }
                types = uris = suites = components = signed = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                field = tolower($1)
                sub(/:$/, "", field)
                value = $0
                sub(/^[^:]*:[ \t]*/, "", value)
                if (field == "types") types = value
                else if (field == "uris") uris = value
                else if (field == "suites") suites = value
                else if (field == "components") components = value
                else if (field == "signed-by") signed = value
                else if (field == "enabled") enabled = tolower(value)
            }
            END { flush() }
        ' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -e "$file" ]; then
            sed -n 's/^[ \t]*deb[ \t]\+/deb-src /p' "$file"
        fi
    done
}

# orig_verified NAME VERSION CONFIG...: the upstream tarball apt left in $work/download has the
# SHA-256 that the signed archive index lists for that version. What apt fetched of a package whose
# other files a mirror does not serve is used so.
orig_verified() {
    local name=$1 version=$2 file
    shift 2
    for file in "$work/download/${name}_"*.orig.tar.*; do
        [ -f "$file" ] || return 1
        apt-cache "$@" showsrc --only-source "$name" | awk -v version="$version" \
            -v file="${file##*/}" -v sum="$(sha256sum <"$file" | cut -d ' ' -f 1)" '
            /^$/ { ours = listed = 0 }
            /^Version: / { ours = $2 == version }
            /^[^ ]/ { listed = /^Checksums-Sha256:/ }
            ours && listed && $3 == file && $1 == sum { found = 1 }
            END { exit !found }' || return 1
    done
}

# fetch_sources PACKAGE=VERSION...: each one's upstream tarball unpacked into $work/src/PACKAGE,
# checked by apt against the signed archive index. Where that version cannot be had (a mirror may
# list a security update whose files it does not serve), another one the index lists.
fetch_sources() {
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/download"
    source_entries >"$work/apt/sources.list"
    [ -s "$work/apt/sources.list" ] || die "no deb entries in the apt configuration to take sources from"
    local config=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache")
    # Root's downloads would otherwise go to the _apt user, who may not write here.
    [ "$(id -u)" -ne 0 ] || config+=(-o APT::Sandbox::User=root)
    apt-get -qq "${config[@]}" update
    local wanted name version
    for wanted in "$@"; do
        name=${wanted%%=*}
        for version in ${wanted#*=} $(apt-cache "${config[@]}" showsrc --only-source "$name" |
            sed -n 's/^Version: //p' | sort -u -r -V); do
            rm -f "$work/download/${name}_"*
            if (cd "$work/download" &&
                apt-get -qq "${config[@]}" source --download-only "$name=$version" 2>"$work/fetch.log") ||
                orig_verified "$name" "$version" "${config[@]}"; then
                [ "$wanted" = "$name=$version" ] || log "$wanted is not to be had; using $version"
                break
            fi
            version=""
        done
        [ -n "$version" ] || { cat "$work/fetch.log" >&2; die "no sources of $name to be had"; }
        mkdir -p "$work/src/$name"
        # The tarball, not the upstream signature some packages carry beside it (.asc).
        tar -xf "$(compgen -G "$work/download/${name}_*.orig.tar.*" | grep -v '\.asc$')" \
            -C "$work/src/$name" --strip-components=1
    done
}

# run_logged NAME COMMAND...: the command's output in $work/NAME.log, shown when it fails.
run_logged() {
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 || {
        grep -B 5 -A 20 -m 5 -E 'error|Error' "$work/$name.log" >&2 || tail -n 50 "$work/$name.log" >&2
        die "$name failed; the whole log: $work/$name.log"
    }
}

# cached_build FUNCTION: $prefix, made by FUNCTION unless it is there already; prints it. FUNCTION
# builds in $work and installs below $stage, then moves the finished prefix into place.
cached_build() {
    mkdir -p "$cache"
    # One build per prefix at a time; a second run waits for the first and then uses its prefix.
    exec 9>"$prefix.lock"
    flock 9
    if [ -d "$prefix" ]; then
        log "from the cache: $prefix"
    else
        # What an interrupted build left (the lock is ours, so nobody is using it).
        rm -rf "$prefix".work.*
        work=$(mktemp -d "$prefix.work.XXXXXX")
        stage=$work/stage
        "$1"
        # A failed build's work stays for its logs until the next run.
        rm -rf "$work"
        log "built: $prefix"
    fi
    echo "$prefix"
}

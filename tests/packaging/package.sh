#!/usr/bin/env bash
# Builds the Debian package and checks it as Debian would: lintian without errors, the desktop
# entries and the metainfo valid, the binary stripped, the dependencies found from the shared
# libraries, and every file a desktop installation needs in its place; then the station's parts:
# the settings file, all commented out and read without a fault, the systemd unit as systemd
# reads it, and the results folder the package makes, in a mount namespace of its own.
# usage: package.sh CPACK_CONFIG WORK_DIR VERSION
set -euo pipefail
config=$1
work=$2
version=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in lintian desktop-file-validate appstreamcli dpkg-shlibdeps systemd-analyze; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh test"
done

rm -rf "$work"
mkdir -p "$work"
cpack --config "$config" -B "$work" -G DEB >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/tirvane_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $work"
deb=${debs[0]}
echo "-- $deb"

echo "-- lintian"
status=0
lintian --fail-on error --display-info --info "$deb" >"$work/lintian.log" 2>&1 || status=$?
# Lintian warns when run as root, which CI does.
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
# Of its hints, those a hardened build and complete session entries never give.
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro hardening-no-pie \
    desktop-entry-lacks-icon-entry desktop-entry-lacks-keywords-entry; do
    ! grep -q "^[EWI]: tirvane: $tag " "$work/lintian.log" || fail "lintian: $tag"
done

dpkg-deb -x "$deb" "$work/root"
root=$work/root

echo "-- the files of a desktop installation"
for file in usr/bin/tirvane usr/bin/tirvane-session usr/bin/tirvane-cage-session \
    usr/lib/tirvane/modules/tirvane-sound.so \
    usr/bin/tirvane-desk usr/share/applications/tirvane-desk.desktop \
    usr/share/man/man1/tirvane-desk.1.gz \
    usr/share/applications/tirvane.desktop usr/share/xsessions/tirvane.desktop \
    usr/share/wayland-sessions/tirvane-cage.desktop usr/share/man/man1/tirvane-cage-session.1.gz \
    usr/share/metainfo/org.example.Tirvane.metainfo.xml \
    usr/share/icons/hicolor/32x32/apps/tirvane.png \
    usr/share/icons/hicolor/256x256/apps/tirvane.png \
    usr/share/icons/hicolor/scalable/apps/tirvane.svg \
    usr/share/man/man1/tirvane.1.gz usr/share/man/man1/tirvane-session.1.gz \
    usr/share/doc/tirvane/copyright usr/share/doc/tirvane/LICENSE \
    usr/share/doc/tirvane/README.md usr/share/doc/tirvane/docs/station.md \
    usr/share/tirvane/demo-scales.txt \
    usr/lib/systemd/system/tirvane-station@.service etc/tirvane/tirvane.conf; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
for session in tirvane-session tirvane-cage-session; do
    [ -x "$root/usr/bin/$session" ] || fail "$session is not executable"
done

echo "-- desktop entries and metainfo"
desktop-file-validate "$root/usr/share/applications/tirvane.desktop" \
    "$root/usr/share/applications/tirvane-desk.desktop" \
    "$root/usr/share/xsessions/tirvane.desktop" \
    "$root/usr/share/wayland-sessions/tirvane-cage.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.Tirvane.metainfo.xml" ||
    fail "appstreamcli validate"
grep -qx 'Exec=tirvane' "$root/usr/share/applications/tirvane.desktop" ||
    fail "the desktop entry does not start tirvane"
grep -qx 'Exec=tirvane-desk %F' "$root/usr/share/applications/tirvane-desk.desktop" ||
    fail "the desk's entry does not start tirvane-desk"
grep -qx 'Exec=tirvane-session' "$root/usr/share/xsessions/tirvane.desktop" ||
    fail "the session entry does not start tirvane-session"
grep -qx 'Exec=tirvane-cage-session' "$root/usr/share/wayland-sessions/tirvane-cage.desktop" ||
    fail "the Wayland session entry does not start tirvane-cage-session"

echo "-- the manual page: an entry for each option --help names, and one only"
help_options=$(env -u DISPLAY -u WAYLAND_DISPLAY TIRVANE_SETTINGS=/nonexistent "$root/usr/bin/tirvane" --help |
    grep -oE '^ {2,6}(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort)
[ -n "$help_options" ] || fail "--help names no options"
# The line after each .TP is an entry's heading.
man_entries=$(zcat "$root/usr/share/man/man1/tirvane.1.gz" | sed 's/\\-/-/g' |
    awk 'heading {print} {heading = ($0 == ".TP")}' | grep -oE -- '--[a-z-]+' | sort)
[ "$man_entries" = "$help_options" ] ||
    fail "the manual's entries differ from --help's options: $(diff <(echo "$help_options") <(echo "$man_entries"))"

echo "-- stripped binary, version, dependencies from the shared libraries"
for binary in usr/bin/tirvane usr/bin/tirvane-desk usr/lib/tirvane/modules/tirvane-sound.so; do
    ! readelf -S "$root/$binary" | grep -qE '\.(symtab|debug_info)' || fail "/$binary is not stripped"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6multimedia6 libx11-6 libc6 x11-xkb-utils; do
    grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "version $(dpkg-deb -f "$deb" Version), expected $version"
echo "-- the settings file: a conffile, every line commented out, read without a fault"
conf=$root/etc/tirvane/tirvane.conf
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/tirvane/tirvane.conf ||
    fail "/etc/tirvane/tirvane.conf is not a conffile"
! grep -vE '^(#|$)' "$conf" || fail "the settings file has lines that are not commented out"
# With no display the program ends with status 1, after the settings (a fault there is 2).
no_display_status() {
    local status=0
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TIRVANE_SETTINGS="$1" \
        "$root/usr/bin/tirvane" >/dev/null 2>"$work/stderr" || status=$?
    echo "$status"
}
[ "$(no_display_status "$conf")" = 1 ] || fail "the shipped settings: $(cat "$work/stderr")"
# Its examples as an administrator would take them up, the statements' file aside.
sed -E 's/^# (\[Tirvane\]|results-dir = |station = )/\1/' "$conf" >"$work/uncommented.conf"
grep -qx 'results-dir = /var/lib/tirvane/results' "$work/uncommented.conf" ||
    fail "no results-dir example: $(cat "$work/uncommented.conf")"
[ "$(no_display_status "$work/uncommented.conf")" = 1 ] ||
    fail "the settings' examples: $(cat "$work/stderr")"

echo "-- the station's unit, as systemd reads it"
unit=$work/units/tirvane-station@station.service
mkdir -p "$work/units"
cp "$root/usr/lib/systemd/system/tirvane-station@.service" "$work/units/"
ln -sf tirvane-station@.service "$unit"
# It names the installed session, which is not installed here: the package's copy stands in.
verify=$(systemd-analyze verify --man=no "$unit" 2>&1) || fail "systemd-analyze verify: $verify"
[ -z "$verify" ] || fail "systemd-analyze verify: $verify"
grep -qx 'Restart=always' "$unit" || fail "the unit does not restart always"
grep -q '^ExecStart=/usr/bin/startx /usr/bin/tirvane-session -- ' "$unit" ||
    fail "the unit does not start the session with startx"

echo "-- the results folder the package makes: group tirvane, set-group-id"
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
    # The machine's /etc and /var/lib stay as they are: the script runs on copies of them.
    rm -rf "$work/ns"
    mkdir -p "$work/ns/var-lib"
    cp -a /etc "$work/ns/etc"
    unshare --mount --propagation private sh -ec '
        mount --bind "$1/etc" /etc
        mount --bind "$1/var-lib" /var/lib
        sh "$2" configure
        sh "$2" configure
        stat -c "%U %G %a" /var/lib/tirvane/results
        getent group tirvane >/dev/null && echo group' sh "$work/ns" \
        <(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./postinst) >"$work/postinst.log" 2>&1 ||
        fail "postinst: $(cat "$work/postinst.log")"
    # After what addgroup says.
    [ "$(tail -n 2 "$work/postinst.log")" = "$(printf 'root tirvane 2770\ngroup')" ] ||
        fail "the results folder after postinst: $(cat "$work/postinst.log")"
else
    echo "(not root, or no mount namespace here: postinst not run)"
fi
echo "-- package ok"

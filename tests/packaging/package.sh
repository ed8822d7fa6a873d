#!/usr/bin/env bash
# Builds the Debian package and checks it as Debian would: lintian without errors, the desktop
# entries and the metainfo valid, the binary stripped, the dependencies found from the shared
# libraries, and every file a desktop installation needs in its place.
# usage: package.sh CPACK_CONFIG WORK_DIR VERSION
set -euo pipefail
config=$1
work=$2
version=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in lintian desktop-file-validate appstreamcli dpkg-shlibdeps; do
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
lintian --fail-on error --info "$deb" >"$work/lintian.log" 2>&1 || status=$?
# Lintian warns when run as root, which CI does.
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"

dpkg-deb -x "$deb" "$work/root"
root=$work/root

echo "-- the files of a desktop installation"
for file in usr/bin/tirvane usr/bin/tirvane-session usr/lib/tirvane/modules/tirvane-sound.so \
    usr/share/applications/tirvane.desktop usr/share/xsessions/tirvane.desktop \
    usr/share/metainfo/org.example.Tirvane.metainfo.xml \
    usr/share/icons/hicolor/32x32/apps/tirvane.png \
    usr/share/icons/hicolor/256x256/apps/tirvane.png \
    usr/share/icons/hicolor/scalable/apps/tirvane.svg \
    usr/share/man/man1/tirvane.1.gz usr/share/man/man1/tirvane-session.1.gz \
    usr/share/doc/tirvane/copyright usr/share/doc/tirvane/LICENSE \
    usr/share/doc/tirvane/README.md usr/share/doc/tirvane/station.md; do
    [ -f "$root/$file" ] || fail "the package lacks /$file"
done
[ -x "$root/usr/bin/tirvane-session" ] || fail "tirvane-session is not executable"

echo "-- desktop entries and metainfo"
desktop-file-validate "$root/usr/share/applications/tirvane.desktop" \
    "$root/usr/share/xsessions/tirvane.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.Tirvane.metainfo.xml" ||
    fail "appstreamcli validate"
grep -qx 'Exec=tirvane' "$root/usr/share/applications/tirvane.desktop" ||
    fail "the desktop entry does not start tirvane"
grep -qx 'Exec=tirvane-session' "$root/usr/share/xsessions/tirvane.desktop" ||
    fail "the session entry does not start tirvane-session"

echo "-- stripped binary, version, dependencies from the shared libraries"
for binary in usr/bin/tirvane usr/lib/tirvane/modules/tirvane-sound.so; do
    ! readelf -S "$root/$binary" | grep -qE '\.(symtab|debug_info)' || fail "/$binary is not stripped"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6multimedia6 libx11-6 libc6 x11-xkb-utils; do
    grep -q "$package" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "version $(dpkg-deb -f "$deb" Version), expected $version"
echo "-- package ok"

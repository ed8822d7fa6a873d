#!/bin/sh
# Installs the Debian packages this project needs and nothing else; quick when they are all there.
# Usage: scripts/install-deps.sh run|package|test
#   run: build and run the program; package: build its Debian package too; test: the whole suite.
set -eu

run_packages="cmake g++ make qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libx11-dev
    libxcb-present-dev
    fonts-liberation2 libxlsxwriter-dev zlib1g-dev libreadstat-dev libpq-dev libqt6sql6-sqlite
    libespeak-ng-dev espeak-ng-data"
# dpkg-shlibdeps finds the package's dependencies, with file telling CPack which files are programs.
package_packages="$run_packages dpkg-dev file"
test_packages="$package_packages xvfb xdotool libxtst-dev libxdamage-dev x11-apps x11-xkb-utils xkb-data
    x11-xserver-utils
    imagemagick clang-tidy g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libbenchmark-dev python3
    dpkg-dev lintian desktop-file-utils appstream openbox python3-openpyxl python3-pandas
    libreoffice-calc-nogui gnumeric poppler-utils
    locales ninja-build qt6-base-dev-tools xz-utils tcl8.6 patch wine64 nsis
    systemd xinit kbd icoutils osslsigncode openssl pspp r-cran-haven
    cage xwayland qt6-wayland postgresql-15 postgresql-client-15 pulseaudio"
# What these recommend (a second architecture, sound and graphics drivers, the office suite's
# other parts and fonts, the statistics programs' desktop parts, the sound server's desktop
# modules) a test run does not use.
bare_packages="wine64 libreoffice-calc-nogui gnumeric pspp r-cran-haven pulseaudio"

case "${1:-}" in
run) wanted=$run_packages ;;
package) wanted=$package_packages ;;
test) wanted=$test_packages ;;
*)
    echo "usage: $0 run|package|test" >&2
    exit 64
    ;;
esac

missing=""
for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing:$missing"
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
full="" bare=""
for p in $missing; do
    case " $bare_packages " in
    *" $p "*) bare="$bare $p" ;;
    *) full="$full $p" ;;
    esac
done
# shellcheck disable=SC2086
[ -z "$full" ] || DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq $full
# shellcheck disable=SC2086
[ -z "$bare" ] || DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $bare

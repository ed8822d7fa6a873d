# The uninstaller's two forms and the updates, as a lab administrator's scripts meet them. Sourced
# by wine.sh once the installed program has been met: its prefix, its helpers, the installed
# folder, the settings file the installer wrote and the records are still there.
# shellcheck shell=bash disable=SC2154

# quiet_uninstall: the uninstall entry's own QuietUninstallString, run as a rollout script runs
# it, from a batch file; prints its exit status.
quiet_uninstall() {
    local command status=0
    command=$(timeout 30 "$wine" reg query "$uninstall_key" /v QuietUninstallString | tr -d '\r' |
        sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
    [ -n "$command" ] || fail "no QuietUninstallString in the uninstall entry"
    printf '@%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$command" >"$WINEPREFIX/drive_c/quiet-uninstall.bat"
    timeout 120 "$wine" cmd /c 'C:\quiet-uninstall.bat' >/dev/null 2>&1 || status=$?
    echo "$status"
}

still_installed() {
    [ -f "$installed/tirvane.exe" ] || fail "$1 removed the running program"
    [ -f "$installed/Uninstall.exe" ] || fail "$1 removed the uninstaller"
    start_menu_entry || fail "$1 removed the Start-menu entry of the running program"
}

step "while it runs, the installer refuses to go on (exit status 2); the registered quiet uninstall waits and refuses too (exit status 2); Uninstall.exe /S alone returns 0 at once; neither removes anything"
start_main
status=0
timeout 60 "$wine" "$INSTALLER" /S || status=$?
[ "$status" -eq 2 ] || fail "the installer with the program running: exit status $status"
status=$(quiet_uninstall)
[ "$status" -eq 2 ] || fail "the quiet uninstall with the program running: exit status $status"
still_installed "the quiet uninstall"
timeout 60 "$wine" 'C:\Program Files\Tirvane\Uninstall.exe' /S || fail "Uninstall.exe /S failed"
# It goes on from a copy of itself in a temporary folder, whose end is not waited for.
uninstaller_running() {
    pgrep -f '~nsu' >/dev/null
}
uninstaller_gone() {
    ! uninstaller_running
}
! eventually 5 uninstaller_running || eventually 60 uninstaller_gone ||
    fail "the uninstaller does not end"
still_installed "Uninstall.exe /S"
xdotool key Escape
expect_exit 0

step "the registered quiet uninstall, once Tirvane is closed: status 0 when the program and its Start-menu entry are gone, then the folder goes too, uninstaller and all"
status=$(quiet_uninstall)
[ "$status" -eq 0 ] || fail "the quiet uninstall: exit status $status"
[ ! -e "$installed/tirvane.exe" ] || fail "the quiet uninstall ended before it removed the program"
no_start_menu_entry || fail "the quiet uninstall ended before it removed the Start-menu entry"
! timeout 30 "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry stays"
# Its own file goes once it has ended, from a copy of it in a temporary folder.
eventually 30 test ! -e "$installed" || fail "left behind: $(ls -R "$installed")"
[ -f "$settings_file" ] || fail "the uninstaller removed the settings file"
[ -n "$(ls "$results")" ] || fail "the uninstaller removed the records"

step "the settings file extended by the administrator, in UTF-8, naming the same folder: /RESULTS= with it installs and leaves the file as it is"
printf '# Настройки лаборатории\r\n[Tirvane]\r\nstation = true\r\nresults-dir = "C:\\Tirvane records"\r\n' \
    >"$settings_file"
cp "$settings_file" "$WORK/extended.ini"
lab="$WINEPREFIX/drive_c/Apps/Tirvane Lab"
timeout 120 "$wine" cmd /c "$installer /S /RESULTS=C:\\Tirvane records /D=C:\\Apps\\Tirvane Lab" ||
    fail "the installer refused the extended settings file"
cmp -s "$settings_file" "$WORK/extended.ini" || fail "the settings file was changed: $(cat "$settings_file")"
[ -f "$lab/tirvane.exe" ] || fail "not installed in C:\\Apps\\Tirvane Lab"

step "an update without /D= goes where the earlier install is"
rm "$lab/LICENSE.txt"
timeout 120 "$wine" "$INSTALLER" /S || fail "the update failed"
[ -f "$lab/LICENSE.txt" ] || fail "the update did not go to C:\\Apps\\Tirvane Lab"
[ ! -e "$installed" ] || fail "the update made a second copy: $(ls "$installed")"
timeout 30 "$wine" reg query "$uninstall_key" /v InstallLocation | tr -d '\r' |
    grep -q 'REG_SZ *C:\\Apps\\Tirvane Lab$' || fail "the uninstall entry names another folder"
cmp -s "$settings_file" "$WORK/extended.ini" || fail "the update changed the settings file"

step "the installer's pages on an update: the earlier install's folder, then the settings file's results folder, kept as it is"
# Written again once every file is in place.
rm "$lab/Uninstall.exe"
timeout 180 "$wine" "$INSTALLER" >/dev/null 2>&1 &
installer_pid=$!
eventually 30 shown "Установка Tirvane" || fail "no installer window: $(probe windows)"
through_pages 'C:\Apps\Tirvane Lab' 'C:\Tirvane records'
screenshot 13-update-results-page
xdotool key Return
eventually 120 test -f "$lab/Uninstall.exe" || fail "nothing installed"
# Its last page closes with Enter once the install is done; before, Enter does nothing.
installer_ended() {
    ! kill -0 "$installer_pid" 2>/dev/null
}
for _ in $(seq 30); do
    xdotool key Return
    eventually 2 installer_ended && break
done
wait "$installer_pid" || fail "the installer's exit status $?"
cmp -s "$settings_file" "$WORK/extended.ini" || fail "the installer's pages changed the settings file"

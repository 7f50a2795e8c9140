#!/usr/bin/env bash
# Tries the Windows installer under Wine, in a Windows folder of its own:
# installs it silently, checks what it put where, runs the command line,
# uninstalls silently and checks that everything has gone again.
#
#   packaging/check_windows_installer.sh INSTALLER PROGRAM.exe...
#
# PROGRAMs are the programs the installer must bring (rnxmark.exe,
# rnxmark-gui.exe); with rnxmark-gui.exe the Start-menu entry and the "Open
# with" entry for .obs files are checked too.
set -euo pipefail

installer=$(realpath "$1")
shift
programs=("$@")

export WINEPREFIX="$(dirname "$installer")/wine-check"
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wine=$(command -v /usr/lib/wine/wine64 wine64 wine | head -n 1)
rm -rf "$WINEPREFIX"

folder="$WINEPREFIX/drive_c/Program Files/rnxmark"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/rnxmark"
failures=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then echo "  ok: $what"; else echo "  FAILED: $what"; failures=$((failures + 1)); fi
}
reg_has() { "$wine" reg query "$@"; }
reg_lacks() { ! "$wine" reg query "$@"; }
# The extension's own default program, if any, is not ours.
default_not_ours() { ! "$wine" reg query 'HKLM\Software\Classes\.obs' /ve | grep -q rnxmark; }
wine_run() { "$wine" "$@" </dev/null; wineserver -w; }

echo "installing $(basename "$installer") silently under Wine"
wine_run "$installer" /S
for program in "${programs[@]}"; do
    check "$program installed" test -f "$folder/$program"
done
check "uninstaller installed" test -f "$folder/Uninstall.exe"
check "Start-menu entry for the uninstaller" test -f "$menu/Uninstall.lnk"
check "listed under installed programs" reg_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\rnxmark'
version=$("$wine" "C:\\Program Files\\rnxmark\\rnxmark.exe" --version </dev/null | tr -d '\r')
check "rnxmark.exe runs ($version)" test -n "$version"
if [[ " ${programs[*]} " == *" rnxmark-gui.exe "* ]]; then
    check "Start-menu entry for the window" test -f "$menu/rnxmark.lnk"
    check "offered in \"Open with\" for .obs files" reg_has 'HKLM\Software\Classes\.obs\OpenWithProgids' /v rnxmark.obs
    check "the open command of that entry" reg_has 'HKLM\Software\Classes\rnxmark.obs\shell\open\command'
    check "rnxmark is not made the default program for .obs" default_not_ours
fi

echo "uninstalling silently"
wine_run "C:\\Program Files\\rnxmark\\Uninstall.exe" /S
check "installation folder removed" test ! -e "$folder"
check "Start-menu folder removed" test ! -e "$menu"
check "no longer listed" reg_lacks 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\rnxmark'
check "\"Open with\" entry removed" reg_lacks 'HKLM\Software\Classes\rnxmark.obs'

wineserver -k || true
if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "installer checks passed"

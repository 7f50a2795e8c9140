#!/usr/bin/env bash
# Tries the Windows installer under Wine, in a Windows folder of its own:
# installs it silently, checks what it put where, runs the command line,
# uninstalls silently and checks that everything has gone again.
#
#   packaging/check_windows_installer.sh INSTALLER LICENSE NSIS_SCRIPT PROGRAM.exe...
#
# LICENSE is the project's licence, which the installer's licence page must
# show and the installation must hold; NSIS_SCRIPT is the script CPack made
# the installer from (the installer itself holds its pages compressed).
# PROGRAMs are the programs the installer must bring (rnxmark.exe,
# rnxmark-gui.exe); with rnxmark-gui.exe the Start-menu entry and the "Open
# with" entries for .obs and .rnx files are checked too.
#
# With INSTALLER_DRIVER set to the Windows build's installer_driver_win32.exe
# (the Makefile's package target sets it), the installer's pages are clicked
# through on a virtual display at 100%, 125% and 150%: our branding line on
# each, our words on the welcome page, the licence page's heading, the PATH
# choice on the folder page, ticked and whole; and once installed, the
# installer is clicked through again with the PATH box unticked.
set -euo pipefail

installer=$(realpath "$1")
license=$(realpath "$2")
nsis_script=$(realpath "$3")
shift 3
programs=("$@")

export WINEPREFIX="$(dirname "$installer")/wine-check"
# Wine's menu builder would turn the installer's shortcuts into menu entries
# and icons of the developer's own desktop: it is switched off, and whatever
# the desktop's folders would get goes into the prefix, where it is checked.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME="$WINEPREFIX/xdg/data" XDG_CONFIG_HOME="$WINEPREFIX/xdg/config"
wine=$(command -v /usr/lib/wine/wine64 wine64 wine | head -n 1)
rm -rf "$WINEPREFIX"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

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
default_not_ours() { ! "$wine" reg query "HKLM\\Software\\Classes\\$1" /ve | grep -q rnxmark; }
wine_run() { "$wine" "$@" </dev/null; wineserver -w; }

# The same text, whatever its line ends.
same_text() { cmp -s <(tr -d '\r' <"$1") <(tr -d '\r' <"$2"); }
# The file that the script's licence page shows.
license_page_file() { sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"\r*$/\1/p' "$nsis_script" | head -n 1; }
license_page_is_ours() { local page; page=$(license_page_file); [[ -n "$page" ]] && same_text "$page" "$license"; }
# The guide for operators, not the developers' Markdown README.
guide_is_plain_text() { head -n 1 "$1" | grep -q '^rnxmark .*: moves camera time marks' && ! grep -q '^```' "$1"; }

echo "the installer's script ($(basename "$nsis_script"))"
check "licence page shows $(basename "$license") ($(license_page_file))" license_page_is_ours

# The install is for every user, so the system's PATH gets the folder, and
# the uninstaller gives it back as it was. The user's PATH holds the folder
# as an earlier installer left it, among others: the installer takes it out
# there and leaves the rest.
system_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
user_path='C:\tools;C:\Program Files\rnxmark;C:\Program Files\rnxmark2'
user_path_after='C:\tools;C:\Program Files\rnxmark2'
path_in() { "$wine" reg query "$1" /v Path </dev/null | tr -d '\r' | sed -n 's/^ *[Pp][Aa][Tt][Hh] *REG_[A-Z_]* *//p'; }
path_of_user() { path_in 'HKCU\Environment'; }
path_of_system() { path_in "$system_environment"; }
user_path_is() { [[ "$(path_of_user)" == "$1" ]]; }
system_path_is() { [[ "$(path_of_system)" == "$1" ]]; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\rnxmark'
value_of() { "$wine" reg query "$1" /v "$2" </dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
display_name_is() { [[ "$(value_of "$uninstall_key" DisplayName)" == "$1" ]]; }
# Version information as the resource holds it, in UTF-16.
has_version_text() { strings -el "$1" | grep -qx "$2"; }

"$wine" reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f </dev/null
system_path=$(path_of_system)
# What an earlier installer left that this one must take away: a help link
# that was a file, and a Start-menu shortcut to the uninstaller.
"$wine" reg add "$uninstall_key" /v HelpLink /d 'C:\Program Files\rnxmark\README.txt' /f </dev/null
mkdir -p "$menu"
echo "an earlier installer's shortcut" >"$menu/Uninstall.lnk"
wineserver -w
for text in LegalCopyright ProductVersion CompanyName; do
    check "the installer's version information has $text" has_version_text "$installer" "$text"
done
# The description, padded to the length of "uninstaller" (see the script).
product_version=$(strings -el "$installer" | grep -A1 -x ProductVersion | tail -n 1)
check "the installer describes itself as one (rnxmark $product_version installer)" \
    has_version_text "$installer" "rnxmark $product_version installer  "

if [[ -n "${INSTALLER_DRIVER:-}" ]] && command -v xvfb-run >/dev/null; then
    for dpi in 96 120 144; do
        echo "the installer's pages at $dpi DPI"
        "$wine" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null
        wineserver -k || true
        wineserver -w
        if timeout -k 10 300 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
            "$wine" "$(realpath "$INSTALLER_DRIVER")" "$installer" </dev/null | sed 's/^/    /'; then
            check "the installer's pages at $dpi DPI" true
        else
            check "the installer's pages at $dpi DPI" false
        fi
        wineserver -k || true
    done
    "$wine" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 96 /f </dev/null >/dev/null
    wineserver -w
fi

echo "installing $(basename "$installer") silently under Wine"
wine_run "$installer" /S
for program in "${programs[@]}"; do
    check "$program installed" test -f "$folder/$program"
done
check "uninstaller installed" test -f "$folder/Uninstall.exe"
check "LICENSE.txt installed, the project's licence" same_text "$folder/LICENSE.txt" "$license"
check "README.txt installed, the user's guide in plain text" guide_is_plain_text "$folder/README.txt"
check "no Start-menu entry for the uninstaller (Settings > Apps uninstalls)" test ! -e "$menu/Uninstall.lnk"
check "listed under installed programs" reg_has "$uninstall_key"
check "listed as \"rnxmark\" ($(value_of "$uninstall_key" DisplayName))" display_name_is rnxmark
check "no help link (there is no web page)" reg_lacks "$uninstall_key" /v HelpLink
version=$("$wine" "C:\\Program Files\\rnxmark\\rnxmark.exe" --version </dev/null | tr -d '\r')
check "rnxmark.exe runs ($version)" test -n "$version"
if [[ " ${programs[*]} " == *" rnxmark-gui.exe "* ]]; then
    check "Start-menu entry for the window" test -f "$menu/rnxmark.lnk"
    for extension in .obs .rnx; do
        check "offered in \"Open with\" for $extension files" \
            reg_has "HKLM\\Software\\Classes\\$extension\\OpenWithProgids" /v rnxmark.rinex
        check "rnxmark is not made the default program for $extension" default_not_ours "$extension"
    done
    check "the open command of that entry" reg_has 'HKLM\Software\Classes\rnxmark.rinex\shell\open\command'
fi
check "the installation's key, HKLM\Software\rnxmark" reg_has 'HKLM\Software\rnxmark' /ve
check "no key below it" reg_lacks 'HKLM\Software\rnxmark\rnxmark'
check "the install folder added to the system's PATH ($(path_of_system))" \
    system_path_is "$system_path;C:\Program Files\rnxmark"
check "the install folder taken out of the user's PATH ($(path_of_user))" user_path_is "$user_path_after"
check "Start-menu entry for the user's guide" test -f "$menu/rnxmark user's guide.lnk"
for value in Publisher EstimatedSize DisplayVersion; do
    check "Settings > Apps shows $value" reg_has "$uninstall_key" /v $value
done
check "the uninstaller describes itself as one (rnxmark $product_version uninstaller)" \
    has_version_text "$folder/Uninstall.exe" "rnxmark $product_version uninstaller"
for program in "${programs[@]}" Uninstall.exe; do
    check "$program has LegalCopyright and a publisher" \
        bash -c "strings -el \"\$1\" | grep -qx LegalCopyright && strings -el \"\$1\" | grep -qx CompanyName" _ "$folder/$program"
done

# A window left open: the uninstaller must refuse (silently: it cannot ask
# to close it) and keep everything, its entry included.
if [[ " ${programs[*]} " == *" rnxmark-gui.exe "* ]] && command -v xvfb-run >/dev/null; then
    echo "uninstalling silently while the window is open"
    xvfb-run -a bash -c '
        "$0" "C:\Program Files\rnxmark\rnxmark-gui.exe" </dev/null >/dev/null 2>&1 &
        window=$!
        for _ in $(seq 120); do
            sleep 0.5
            [[ -n "$(xdotool search --name "RINEX file" 2>/dev/null)" ]] && break
        done
        # _?= runs the uninstaller in place, so that its exit code is its own
        # rather than that of the copy it would start; it must come unquoted,
        # so the folder goes by its short name.
        "$0" "C:\Program Files\rnxmark\Uninstall.exe" /S "_?=C:\PROGRA~1\rnxmark" </dev/null
        echo $? >"$1/uninstall-while-open"
        kill $window
        wineserver -k || true
    ' "$wine" "$WINEPREFIX"
    wineserver -w || true
    check "the uninstaller fails while the window is open (exit code $(cat "$WINEPREFIX/uninstall-while-open"))" \
        test "$(cat "$WINEPREFIX/uninstall-while-open")" != 0
    check "the window's program is still there" test -f "$folder/rnxmark-gui.exe"
    check "the uninstaller is still there" test -f "$folder/Uninstall.exe"
    check "still listed under installed programs" reg_has 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\rnxmark'
fi
nothing_for_the_desktop() { [[ -z "$(find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -mindepth 1 -print -quit)" ]]; }
check "no desktop menu entries or icons made by Wine's menu builder" nothing_for_the_desktop

# Installed again over it by an operator who unticks the PATH box: the
# folder comes off the PATH that the first install put it on.
if [[ -n "${INSTALLER_DRIVER:-}" ]] && command -v xvfb-run >/dev/null; then
    echo "installing again with the PATH box unticked"
    if timeout -k 10 300 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        "$wine" "$(realpath "$INSTALLER_DRIVER")" --install-unticked "$installer" </dev/null | sed 's/^/    /'; then
        check "the installer clicked through with the PATH box unticked" true
    else
        check "the installer clicked through with the PATH box unticked" false
    fi
    wineserver -k || true
    wineserver -w
    check "rnxmark-gui.exe still installed" test -f "$folder/rnxmark-gui.exe"
    check "the install folder taken off the system's PATH ($(path_of_system))" system_path_is "$system_path"
fi

echo "uninstalling silently"
wine_run "C:\\Program Files\\rnxmark\\Uninstall.exe" /S
check "installation folder removed" test ! -e "$folder"
check "Start-menu folder removed" test ! -e "$menu"
check "no longer listed" reg_lacks 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\rnxmark'
check "\"Open with\" entry removed" reg_lacks 'HKLM\Software\Classes\rnxmark.rinex'
for extension in .obs .rnx; do
    check "no longer offered for $extension files" \
        reg_lacks "HKLM\\Software\\Classes\\$extension\\OpenWithProgids" /v rnxmark.rinex
done
check "the key HKLM\Software\rnxmark removed" reg_lacks 'HKLM\Software\rnxmark'
check "the system's PATH as it was before ($(path_of_system))" system_path_is "$system_path"
check "the user's PATH as the installer left it ($(path_of_user))" user_path_is "$user_path_after"

wineserver -k || true
if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "installer checks passed"

#!/usr/bin/env bash
# The Win32 window under Wine on a virtual X display (Xvfb), driven by
# window_driver_win32.exe.
#
#   wine_window.sh run WINE DRIVER GUI WORKDIR LINUX_CLI
#       runs the Linux command line and the window on copies of the example
#       and has the driver compare their outputs; exit 77 (skipped) when the
#       Linux build is missing.
#   wine_window.sh layout WINE DRIVER GUI WORKDIR "DPI..."
#       has the driver check the window's layout at each display DPI.
#   wine_window.sh screenshot WINE DRIVER GUI WORKDIR PNG
#       saves the window as Windows draws it: Wine's own desktop draws the
#       frame and title bar, as no window manager runs here.
#
# WINESERVER, WINEDEBUG and WINEDLLOVERRIDES come from the environment. The
# script uses a Wine folder of its own in WORKDIR, with a Wine server of its
# own that ends with it, and gives up after hard time limits.
set -euo pipefail
mode=$1 wine=$2 driver=$3 gui=$4 work=$(mkdir -p "$5" && cd "$5" && pwd) last=$6
here=$(cd "$(dirname "$0")/.." && pwd)

windows_path() { printf 'Z:%s' "$(readlink -f "$1" | tr / '\\')"; }

export WINEPREFIX="$work/wine"
# The header notes carry the run's time: the same on both sides.
export SOURCE_DATE_EPOCH=1780300800 TZ=UTC
mkdir -p "$WINEPREFIX"
trap '"${WINESERVER:-wineserver}" -k >/dev/null 2>&1 || true' EXIT

under_x() {
    timeout -k 10 "$1" xvfb-run -a -s "-screen 0 2048x1536x24 -nolisten tcp" "${@:2}"
}

case $mode in
run)
    cli=$last
    if [ ! -x "$cli" ]; then
        echo "no Linux build at $cli to compare with: build the release preset first (make test does)"
        exit 77
    fi
    rm -rf "$work/linux" "$work/windows"
    mkdir -p "$work/linux" "$work/windows"
    cp "$here/examples/site.obs" "$work/linux/"
    # A folder name with a blank and a non-ASCII letter, as operators have them.
    input_dir="$work/windows/Messung März"
    mkdir -p "$input_dir"
    cp "$here/examples/site.obs" "$input_dir/"
    cp "$here/examples/site.obs" "$input_dir/site2.obs"  # for a run of two files
    "$cli" -q -t 100 -d 250 "$work/linux/site.obs"
    under_x 300 "$wine" "$driver" run "$(windows_path "$gui")" "$(windows_path "$input_dir/site.obs")" \
        "$(windows_path "$work/linux/site_100ms_offset_dpl_tm_250ms_offset.obs")"
    ;;
layout)
    # One X display for all: Wine's desktop keeps the display it was
    # started on. Wine is restarted for each DPI, so that all of it runs at it.
    under_x 540 sh -c 'wine=$1 driver=$2 gui=$3; shift 3
        for dpi in "$@"; do
            echo "at $dpi DPI:"
            "$wine" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null &&
            "${WINESERVER:-wineserver}" -k && "${WINESERVER:-wineserver}" -w &&
            "$wine" "$driver" layout "$gui" "$dpi" || exit 1
        done' sh "$wine" "$driver" "$(windows_path "$gui")" $last
    ;;
screenshot)
    png=$last
    mkdir -p "$(dirname "$png")"
    bmp="$work/window.bmp"
    rm -f "$bmp"
    out=$(windows_path "$work")'\window.bmp'
    # The title bar's buttons are glyphs of Wine's Marlett font, which Wine
    # does not find by itself in Debian's fonts-wine. (Its Tahoma is left
    # out: it draws no bold at 10 points, and Execute is bold.)
    if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    # At 100%, in a desktop of Wine's own a little larger than the window.
    under_x 180 sh -c 'wine=$1 driver=$2 gui=$3 out=$4
        "$wine" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null &&
        "${WINESERVER:-wineserver}" -k && "${WINESERVER:-wineserver}" -w &&
        "$wine" explorer /desktop=rnxmark,640x480 "$driver" screenshot "$gui" "$out"' \
        sh "$wine" "$driver" "$(windows_path "$gui")" "$out"
    # Windows' own picture format, made a PNG by the Linux build's Qt.
    QT_QPA_PLATFORM=offscreen "${LINUX_SCREENSHOT:-$here/build/release/app/window_screenshot}" --from "$bmp" "$png"
    [ -s "$png" ]
    ;;
*)
    echo "usage: $0 run|layout|screenshot WINE DRIVER GUI WORKDIR LINUX_CLI|DPIS|PNG" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# The Win32 window under Wine on a virtual X display (Xvfb), driven by
# window_driver_win32.exe.
#
#   wine_window.sh run WINE DRIVER GUI WORKDIR LINUX_CLI
#       runs the Linux command line and the window on copies of the example
#       and has the driver compare their outputs; exit 77 (skipped) when the
#       Linux build is missing.
#   wine_window.sh screenshot WINE DRIVER GUI WORKDIR PNG
#       saves the window as Windows draws it: Wine's own desktop draws the
#       frame and title bar, as no window manager runs here.
#
# WINESERVER, WINEDEBUG and WINEDLLOVERRIDES come from the environment. The
# script uses a Wine folder of its own in WORKDIR, with a Wine server of its
# own that ends with it, and gives up after hard time limits.
set -euo pipefail
mode=$1 wine=$2 driver=$3 gui=$4 work=$5 last=$6
here=$(cd "$(dirname "$0")/.." && pwd)

windows_path() { printf 'Z:%s' "$(readlink -f "$1" | tr / '\\')"; }

export WINEPREFIX="$work/wine"
# The header notes carry the run's time: the same on both sides.
export SOURCE_DATE_EPOCH=1780300800 TZ=UTC
mkdir -p "$WINEPREFIX"
trap '"${WINESERVER:-wineserver}" -k >/dev/null 2>&1 || true' EXIT

under_x() {
    timeout -k 10 "$1" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "${@:2}"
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
    "$cli" -q -t 100 -d 250 "$work/linux/site.obs"
    under_x 300 "$wine" "$driver" run "$(windows_path "$gui")" "$(windows_path "$input_dir/site.obs")" \
        "$(windows_path "$work/linux/site_100ms_offset_dpl_tm_250ms_offset.obs")"
    ;;
screenshot)
    png=$last
    mkdir -p "$(dirname "$png")"
    under_x 180 "$wine" explorer /desktop=rnxmark,640x420 "$driver" screenshot "$(windows_path "$gui")" \
        "Z:$(readlink -f "$(dirname "$png")" | tr / '\\')\\$(basename "$png")"
    [ -s "$png" ]
    ;;
*)
    echo "usage: $0 run|screenshot WINE DRIVER GUI WORKDIR LINUX_CLI|PNG" >&2
    exit 2
    ;;
esac

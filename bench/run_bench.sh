#!/usr/bin/env bash
# Times a whole rnxmark run against the physical floor, the bytes the run must
# move, moved at once as a run moves them (cp input backup & cp input output
# & cat input, then sync on both copies, since a run puts its files on the
# disk before it renames them: free on tmpfs, the disk's own write time
# elsewhere), on the same file: RUNS alternating pairs (a run, then the
# floor), after one untimed pair. Reports the
# medians, their ratio and the spread of the pairs' ratios, peak resident
# memory, and the time of each phase of a run (bench/phase_times). Both
# sides run with the file in the page cache (warm): dropping the cache for
# both alike needs rights we may not have. The data go to tmpfs by default,
# where the disk does not blur the comparison; DATA=folder puts them
# elsewhere. The 1 GB file is then timed on a disk too (DISK, a folder on
# one; DISK=none leaves it out). Then a window run against a command-line run on many marks, and
# the photo check (bench/photo_bench.sh, which also runs on its own).
set -euo pipefail

BUILD=${BUILD:-build/release}
DATA=${DATA:-/dev/shm/rnxmark-bench}
CASES=${CASES:-"100 1000 2000 1000crlf"}   # MB (10^6 bytes); "crlf": lines end in CR LF
RUNS=${RUNS:-7}
MARKS=${MARKS:-3000}

rnxmark="$BUILD/cli/rnxmark"
make_rinex="$BUILD/bench/make_rinex"
phase_times="$BUILD/bench/phase_times"
mkdir -p "$DATA"

source "$(dirname "$0")/bench_tools.sh"

# Sets rnx, floor (median seconds), rss (largest KiB) and spread (of the
# pairs' ratios) for a run of $1 against the floor beside it.
time_pairs() {
    local input=$1 stem="${1%.obs}" dir
    dir=$(dirname "$1")
    cat "$input" >/dev/null  # warm, like every later run
    : >"$dir/rnx.txt"; : >"$dir/cp.txt"; : >"$dir/rss.txt"; : >"$dir/pairs.txt"
    # One untimed pair first: on a virtual machine the first writes to
    # fresh memory are much slower than any later ones, on both sides.
    for round in warm-up $(seq "$RUNS"); do
        # Both sides write new files, and start with nothing dirty.
        rm -f "${stem}_backup.obs" "${stem}_100ms_offset_dpl_tm_250ms_offset.obs"; sync
        read -r r kb < <(measure "$rnxmark" -q -t 100 -d 250 "$input" 2>/dev/null)
        rm -f "$dir/copy_backup" "$dir/copy_output"; sync
        read -r c _ < <(measure sh -c "cp '$input' '$dir/copy_backup' & cp '$input' '$dir/copy_output' & cat '$input' >/dev/null & wait; sync '$dir/copy_backup' '$dir/copy_output'")
        [ "$round" = warm-up ] && continue
        echo "$r" >>"$dir/rnx.txt"; echo "$c" >>"$dir/cp.txt"; echo "$kb" >>"$dir/rss.txt"
        awk -v r="$r" -v c="$c" 'BEGIN { printf "%.2f\n", (c > 0 ? r / c : 0) }' >>"$dir/pairs.txt"
    done
    rm -f "${stem}_backup.obs" "${stem}_100ms_offset_dpl_tm_250ms_offset.obs" "$dir/copy_backup" "$dir/copy_output"
    rnx=$(median <"$dir/rnx.txt"); floor=$(median <"$dir/cp.txt")
    rss=$(sort -n "$dir/rss.txt" | tail -1)
    spread="$(sort -n "$dir/pairs.txt" | head -1)-$(sort -n "$dir/pairs.txt" | tail -1)"
    rm -f "$dir/rnx.txt" "$dir/cp.txt" "$dir/rss.txt" "$dir/pairs.txt"
}

printf '%-12s %6s %10s %11s %7s %13s %9s %11s\n' "file" "marks" "rnxmark s" "cp&cp&cat s" "ratio" "pair ratios" "MB/s" "peak RSS"
declare -A seconds ratios
for case in $CASES; do
    size=${case%crlf}
    crlf=""
    [ "$case" = "$size" ] || crlf="--crlf"
    input="$DATA/flight_${case}mb.obs"
    if [ ! -f "$input" ]; then
        "$make_rinex" "$input" --size-mb "$size" --hz 10 --satellites 30 --marks "$MARKS" \
            --invalid 20 --seed "$size" $crlf
    fi
    bytes=$(stat -c %s "$input")
    marks=$(grep -c '  5  0.\?$' "$input" || true)
    time_pairs "$input"
    seconds[$case]=$rnx
    ratios[$case]=$(awk -v r="$rnx" -v f="$floor" 'BEGIN { printf "%.2f", (f > 0 ? r / f : 0) }')
    awk -v name="$case MB" -v marks="$marks" -v rnx="$rnx" -v cp="$floor" -v spread="$spread" -v bytes="$bytes" -v rss="$rss" 'BEGIN {
        printf "%-12s %6d %10.2f %11.2f %7.2f %13s %9.0f %7.1f MiB\n", name, marks, rnx, cp,
               (cp > 0 ? rnx / cp : 0), spread, (rnx > 0 ? bytes / 1e6 / rnx : 0), rss / 1024 }'
    echo "    phases: $("$phase_times" "$input")"
done
if [ -n "${seconds[1000]:-}" ] && [ -n "${seconds[2000]:-}" ]; then
    awk -v a="${seconds[1000]}" -v b="${seconds[2000]}" 'BEGIN { printf "growth 2 GB / 1 GB: %.2fx\n", b / a }'
fi
if [ -n "${ratios[1000]:-}" ]; then
    echo "1000 MB in $(df --output=fstype "$DATA" | tail -1): ${ratios[1000]}x the floor (target 1.20)"
fi

# The same 1 GB on a disk, where writing the two copies out is the floor.
DISK=${DISK:-$BUILD/bench-disk}
if [ "$DISK" != none ] && [ -f "$DATA/flight_1000mb.obs" ]; then
    mkdir -p "$DISK"
    cp "$DATA/flight_1000mb.obs" "$DISK/flight_1000mb.obs"
    time_pairs "$DISK/flight_1000mb.obs"
    rm -f "$DISK/flight_1000mb.obs"
    awk -v rnx="$rnx" -v cp="$floor" -v spread="$spread" -v fs="$(df --output=fstype "$DISK" | tail -1)" 'BEGIN {
        printf "1000 MB on disk (%s): rnxmark %.2f s, floor %.2f s, %.2fx the floor (pairs %s; target 1.10)\n",
               fs, rnx, cp, (cp > 0 ? rnx / cp : 0), spread }'
fi

# Memory follows the marks, not the lines: a 1 GB file without a line end
# and one with a 100 MB line are read in pieces; a file with many marks
# shows what each mark costs (peak RSS against the same size with few).
if [ "${MEMORY:-1}" = 1 ]; then
    noend="$DATA/no_line_end_1000mb.obs"
    [ -f "$noend" ] || head -c 1000000000 /dev/zero | tr '\0' 'a' >"$noend"
    longline="$DATA/line_of_100mb.obs"
    if [ ! -f "$longline" ]; then
        { head -n 40 "$DATA/flight_100mb.obs" 2>/dev/null || true
          printf 'G01 '; head -c 100000000 /dev/zero | tr '\0' '7'; printf '\n'
          printf '> 2019 06 12 10 15 30.1000000  5  0\n> 2019 06 12 10 15 31.0000000  0  1\nG01 a\n'; } >"$longline"
    fi
    for input in "$noend" "$longline"; do
        read -r s kb < <(measure "$rnxmark" -q -t 100 "$input" 2>/dev/null || true)
        rm -f "${input%.obs}_backup.obs" "${input%.obs}_100ms_offset.obs"
        awk -v name="$(basename "$input")" -v s="$s" -v kb="$kb" 'BEGIN { printf "%-26s %6.2f s, peak RSS %5.1f MiB\n", name, s, kb / 1024 }'
    done
    rm -f "$noend" "$longline"
    for marks in 3000 500000; do
        input="$DATA/marks${marks}_200mb.obs"
        [ -f "$input" ] || "$make_rinex" "$input" --size-mb 200 --hz 20 --satellites 12 --marks "$marks" --invalid 20 --seed 7
        found=$(grep -c '  5  0.\?$' "$input" || true)  # as many as there are epochs for
        read -r s kb < <(measure "$rnxmark" -q -t 100 "$input" 2>/dev/null)
        rm -f "${input%.obs}_backup.obs" "${input%.obs}_100ms_offset.obs" "$input"
        echo "$found $kb" >>"$DATA/permark.txt"
        awk -v m="$found" -v s="$s" -v kb="$kb" 'BEGIN { printf "200 MB, %6d marks          %6.2f s, peak RSS %5.1f MiB\n", m, s, kb / 1024 }'
    done
    awk '{ m[NR] = $1; k[NR] = $2 } END { if (NR == 2) printf "per mark: %.0f bytes\n", (k[2] - k[1]) * 1024 / (m[2] - m[1]) }' "$DATA/permark.txt"
    rm -f "$DATA/permark.txt"
fi

# The window against the command line on many marks: the window redraws the
# progress line and hands control to the event loop during a run, which must
# cost little. The window's figure is Execute's own time (window_run, off
# screen); the command line's is its whole process. Alternating, as above.
window_run="$BUILD/bench/window_run"
if [ -x "$window_run" ]; then
    input="$DATA/marks50k_100mb.obs"
    if [ ! -f "$input" ]; then
        "$make_rinex" "$input" --size-mb 100 --hz 20 --satellites 12 --marks 50000 --invalid 20 --seed 50000
    fi
    stem="${input%.obs}"
    marks=$(grep -c '  5  0.\?$' "$input" || true)
    cat "$input" >/dev/null
    : >"$DATA/cli.txt"; : >"$DATA/win.txt"
    for round in warm-up $(seq "$RUNS"); do
        rm -f "${stem}_backup.obs" "${stem}_100ms_offset_dpl_tm_250ms_offset.obs"; sync
        read -r c _ < <(measure "$rnxmark" -q -t 100 -d 250 "$input" 2>/dev/null)
        rm -f "${stem}_backup.obs" "${stem}_100ms_offset_dpl_tm_250ms_offset.obs"; sync
        w=$("$window_run" "$input" 100 250 2>/dev/null)
        [ "$round" = warm-up ] && continue
        echo "$c" >>"$DATA/cli.txt"; echo "$w" >>"$DATA/win.txt"
    done
    rm -f "${stem}_backup.obs" "${stem}_100ms_offset_dpl_tm_250ms_offset.obs"
    cli=$(median <"$DATA/cli.txt"); win=$(median <"$DATA/win.txt")
    awk -v marks="$marks" -v bytes="$(stat -c %s "$input")" -v cli="$cli" -v win="$win" 'BEGIN {
        printf "window against command line, %.0f MB, %d marks and duplicates: window %.2f s, command line %.2f s, ratio %.2f (target 1.20)\n",
               bytes / 1e6, marks, win, cli, (cli > 0 ? win / cli : 0) }'
fi
BUILD="$BUILD" DATA="$DATA" RUNS="$RUNS" bash "$(dirname "$0")/photo_bench.sh"
# A long card: the check must grow with the photos, not with their square.
BUILD="$BUILD" DATA="$DATA" RUNS=3 PHOTOS=50000 INTERVAL=0.5 bash "$(dirname "$0")/photo_bench.sh"
echo "machine: $(nproc) cores, $(free -g | awk '/Mem:/ { print $2 }') GiB, $(uname -sr); data in $DATA ($(df --output=fstype "$DATA" | tail -1)), warm in the page cache"

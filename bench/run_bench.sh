#!/usr/bin/env bash
# Times a whole rnxmark run against the physical floor, the bytes the run must
# move (cp input backup && cp input output), on the same file in one go, at
# several sizes: median wall time of RUNS runs each, the ratio, throughput
# and peak resident memory. Both sides run with the file in the page cache
# (warm): dropping the cache for both alike needs rights we may not have.
set -euo pipefail

BUILD=${BUILD:-build/release}
DATA=${DATA:-build/bench-data}
SIZES=${SIZES:-"100 1000 2000"}   # MB (10^6 bytes)
RUNS=${RUNS:-5}
MARKS=${MARKS:-10000}

rnxmark="$BUILD/cli/rnxmark"
make_rinex="$BUILD/bench/make_rinex"
mkdir -p "$DATA"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Runs a command under /usr/bin/time; prints "seconds kilobytes".
measure() { /usr/bin/time -f "%e %M" -o "$DATA/time.txt" "$@" >/dev/null; cat "$DATA/time.txt"; }

printf '%-8s %7s %10s %10s %7s %9s %12s\n' "size" "marks" "rnxmark s" "2x cp s" "ratio" "MB/s" "peak RSS"
declare -A seconds
for size in $SIZES; do
    input="$DATA/flight_${size}mb.obs"
    if [ ! -f "$input" ]; then
        "$make_rinex" "$input" --size-mb "$size" --hz 10 --satellites 30 --marks "$MARKS" \
            --invalid 20 --seed "$size"
    fi
    stem="${input%.obs}"
    bytes=$(stat -c %s "$input")
    marks=$(grep -c '  5  0$' "$input" || true)
    cat "$input" >/dev/null  # warm, like every later run
    : >"$DATA/rnx.txt"; : >"$DATA/cp.txt"; : >"$DATA/rss.txt"
    # One untimed round first: on a virtual machine the first writes to
    # fresh memory are much slower than any later ones, on both sides.
    for round in warm-up $(seq "$RUNS"); do
        # Both sides write new files, and start with nothing dirty.
        rm -f "${stem}_backup.obs" "${stem}_100ms_offset_dpl_tm_250ms_offset.obs"; sync
        read -r s kb < <(measure "$rnxmark" -q -t 100 -d 250 "$input")
        [ "$round" = warm-up ] || { echo "$s" >>"$DATA/rnx.txt"; echo "$kb" >>"$DATA/rss.txt"; }
        rm -f "$DATA/copy_backup" "$DATA/copy_output"; sync
        read -r s _ < <(measure sh -c "cp '$input' '$DATA/copy_backup' && cp '$input' '$DATA/copy_output'")
        [ "$round" = warm-up ] || echo "$s" >>"$DATA/cp.txt"
    done
    rm -f "${stem}_backup.obs" "${stem}_100ms_offset_dpl_tm_250ms_offset.obs" "$DATA/copy_backup" "$DATA/copy_output"
    rnx=$(median <"$DATA/rnx.txt"); cp=$(median <"$DATA/cp.txt")
    rss=$(sort -n "$DATA/rss.txt" | tail -1)
    seconds[$size]=$rnx
    awk -v size="$size" -v marks="$marks" -v rnx="$rnx" -v cp="$cp" -v bytes="$bytes" -v rss="$rss" 'BEGIN {
        printf "%-8s %7d %10.2f %10.2f %7.2f %9.0f %9.1f MiB\n", size " MB", marks, rnx, cp,
               (cp > 0 ? rnx / cp : 0), (rnx > 0 ? bytes / 1e6 / rnx : 0), rss / 1024 }'
done
if [ -n "${seconds[1000]:-}" ] && [ -n "${seconds[2000]:-}" ]; then
    awk -v a="${seconds[1000]}" -v b="${seconds[2000]}" 'BEGIN { printf "growth 2 GB / 1 GB: %.2fx\n", b / a }'
fi
echo "machine: $(nproc) cores, $(free -g | awk '/Mem:/ { print $2 }') GiB, $(uname -sr); data in $DATA ($(df --output=fstype "$DATA" | tail -1)), warm in the page cache"

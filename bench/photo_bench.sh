#!/usr/bin/env bash
# The photo check: `rnxmark --check --photos CARD FILE` with a card of PHOTOS
# tiny EXIF JPEGs and a flight of as many marks (bench/make_photo_card), once
# with flag-5 marks, matched by capture times, and once with the marks in an
# image log beside the file, matched by the photos' numbers. RUNS runs of
# each after one untimed one, warm in the page cache; reports the medians,
# the spread and the peak memory. A check that does not pair every photo
# fails the benchmark rather than time a wrong answer.
#
# Then a mend: the same flight with three pulses lost, run with -t 100 and
# the photos as a plain run and as a mend (--mend), beside the check of it.
# A mend reads the file once more and aligns the photos once before the
# run, whose closing check is the mend's own; so it should add about what
# the check costs, no more.
set -euo pipefail

BUILD=${BUILD:-build/release}
DATA=${DATA:-/dev/shm/rnxmark-bench}
RUNS=${RUNS:-7}
PHOTOS=${PHOTOS:-5000}
INTERVAL=${INTERVAL:-2.0}  # s between shots: a long card needs less to stay within its day

source "$(dirname "$0")/bench_tools.sh"
rnxmark="$BUILD/cli/rnxmark"
dir="$DATA/photos_${PHOTOS}_$INTERVAL"
mkdir -p "$DATA"
[ -f "$dir/marks/lost.obs" ] || "$BUILD/bench/make_photo_card" "$dir" "$PHOTOS" "$INTERVAL"

for way in "flag-5 marks, by capture times:marks/flight.obs" "image log, by photo numbers:log/100_0138_Rinex.obs"; do
    name=${way%%:*}
    input="$dir/${way#*:}"
    out=$("$rnxmark" --check --photos "$dir/card" "$input" 2>/dev/null)  # also warms the cache
    if ! grep -qx "photos: $PHOTOS, time marks: $PHOTOS, matched: $PHOTOS" <<<"$out"; then
        echo "photo check, $name: not every photo matched:" >&2
        echo "$out" >&2
        exit 1
    fi
    : >"$DATA/photo_s.txt"; : >"$DATA/photo_kb.txt"
    for _ in $(seq "$RUNS"); do
        read -r s kb < <(measure "$rnxmark" -q --check --photos "$dir/card" "$input")
        echo "$s" >>"$DATA/photo_s.txt"; echo "$kb" >>"$DATA/photo_kb.txt"
    done
    awk -v name="$name" -v n="$PHOTOS" -v s="$(median <"$DATA/photo_s.txt")" \
        -v low="$(sort -n "$DATA/photo_s.txt" | head -1)" -v high="$(sort -n "$DATA/photo_s.txt" | tail -1)" \
        -v kb="$(sort -n "$DATA/photo_kb.txt" | tail -1)" 'BEGIN {
        printf "photo check, %d photos and %d marks, %-32s %5.2f s (%.2f-%.2f), peak RSS %5.1f MiB\n",
               n, n, name, s, low, high, kb / 1024 }'
done

lost="$dir/marks/lost.obs"
out=$("$rnxmark" -t 100 --mend --photos "$dir/card" "$lost" 2>/dev/null)
if ! grep -q "^mend: 3 marks made from photo times" <<<"$out" ||
   ! grep -qx "photos: $PHOTOS, time marks: $PHOTOS, matched: $PHOTOS" <<<"$out"; then
    echo "mend: the three lost pulses were not made, or the mended marks do not match every photo:" >&2
    echo "$out" >&2
    exit 1
fi
# The check of a flight with lost pulses ends in 1: timed all the same.
for way in "check:--check" "run:-t 100" "mend:-t 100 --mend"; do
    : >"$DATA/photo_s.txt"; : >"$DATA/photo_kb.txt"
    for _ in $(seq "$RUNS"); do
        # shellcheck disable=SC2086
        read -r s kb < <(measure sh -c '"$@" 2>/dev/null || [ $? = 1 ]' sh "$rnxmark" -q ${way#*:} --photos "$dir/card" "$lost")
        echo "$s" >>"$DATA/photo_s.txt"; echo "$kb" >>"$DATA/photo_kb.txt"
    done
    eval "${way%%:*}_s=$(median <"$DATA/photo_s.txt")"
    awk -v name="${way%%:*}" -v n="$PHOTOS" -v s="$(median <"$DATA/photo_s.txt")" \
        -v kb="$(sort -n "$DATA/photo_kb.txt" | tail -1)" 'BEGIN {
        printf "lost pulses, %d photos, %-5s %5.2f s, peak RSS %5.1f MiB\n", n, name, s, kb / 1024 }'
done
# shellcheck disable=SC2154
awk -v c="$check_s" -v r="$run_s" -v m="$mend_s" 'BEGIN {
    printf "a mend adds %.2f s to the run; the check alone takes %.2f s\n", m - r, c }'
rm -f "$DATA/photo_s.txt" "$DATA/photo_kb.txt"

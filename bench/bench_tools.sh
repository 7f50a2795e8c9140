# What the benchmark scripts share; sourced, with DATA set.

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Runs a command under /usr/bin/time; prints "seconds kilobytes".
measure() { /usr/bin/time -f "%e %M" -o "$DATA/time.txt" "$@" >/dev/null; tail -n 1 "$DATA/time.txt"; }

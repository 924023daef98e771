#!/bin/bash
# The instruction counts of a list bench's figures from one callgrind profile, side by side, and the
# list's against the floor's:
#   valgrind --tool=callgrind --dump-after='(anonymous namespace)::measure*' BENCH SIZE 1 2
#   bench/support/timedcounts.sh callgrind.out.PID.N   (N: one size's round; the last two are the 2nd round)
set -euo pipefail
callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null | awk '
    /dorv::bench::timed<\(dorv::bench::Side\)[0-9], \(dorv::bench::Part\)[0-9]>/ {
        gsub(",", "", $1)
        match($0, /Side\)[0-9]/); side = substr($0, RSTART + 5, 1)
        match($0, /Part\)[0-9]/); part = substr($0, RSTART + 5, 1)
        count[side, part] = $1
    }
    END {
        split("list bare floor", sides, " ")
        split("PgDn-x100 Down-x100 End Home seek date-seek open Down-read", parts, " ")
        printf "%-10s %14s %14s %14s %12s\n", "figure", "list", "bare", "floor", "list/floor"
        for (p = 0; p < 8; ++p) {
            if (!((0, p) in count) && !((1, p) in count) && !((2, p) in count)) continue
            ratio = ((0, p) in count) && ((2, p) in count) && count[2, p] > 0 ? sprintf("%.2f", count[0, p] / count[2, p]) : "-"
            printf "%-10s %14s %14s %14s %12s\n", parts[p + 1], count[0, p], count[1, p], count[2, p], ratio
        }
    }'

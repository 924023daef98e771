#!/bin/bash
# Sums the stretches a bench counted under callgrind (bench/support/callgrindcount.h) by name:
#   callgrind_counts.sh DIR     prints name, stretches, min / median / max and total instructions
set -euo pipefail
dir=${1:?the folder of the callgrind dumps}
for f in "$dir"/cg.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    [ -n "$name" ] || continue
    printf '%s\t%s\n' "$name" "$(sed -n 's/^summary: //p' "$f")"
done | sort -t$'\t' -k1,1 -k2,2n | awk -F'\t' '
    { n[$1]++; v[$1, n[$1]] = $2; t[$1] += $2 }
    END { for (k in n) printf "%-28s %3d  min %12d  median %12d  max %12d  total %14d\n", k, n[k], v[k, 1], v[k, int((n[k] + 1) / 2)], v[k, n[k]], t[k] }'

#!/usr/bin/env bash
# Renders the menu icon (packaging/dorvenka.svg, our own picture) to the PNG sizes it is installed in.
# Run by hand after changing the picture (needs librsvg2-bin); the results are committed.
set -euo pipefail
cd "$(dirname "$0")/../packaging"
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" dorvenka.svg -o "dorvenka-$size.png"
done

#!/usr/bin/env bash
# Installs what is missing, builds, and starts Dorvenka in the current folder (its settings and data
# files live there).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): run it on a virtual one with 'xvfb-run -a $0' (Debian packages xvfb, xauth)." >&2
  exit 1
fi
(
  cd "$here"
  . tools/deps.sh
  ensure_packages
  build_program -DDORVENKA_WERROR=ON
)
exec "$here/build/dorvenka"

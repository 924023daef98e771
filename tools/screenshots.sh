#!/usr/bin/env bash
# Renders the program's windows to docs/screenshots/, offscreen: the register windows with
# build/tools/screenshots/dorvenka_screenshots, the rest as the window tests save them when
# DORVENKA_SCREENSHOT_DIR names a folder.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
ensure_packages "${DORVENKA_TEST_PACKAGES[@]}"
build_dorvenka -DDORVENKA_WERROR=ON
out="$PWD/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' XDG_RUNTIME_DIR="$work"
build/tools/screenshots/dorvenka_screenshots "$out" >/dev/null
for t in build/tests/*_guitest; do
  (cd "$work" && DORVENKA_SCREENSHOT_DIR="$out" "$OLDPWD/$t" >/dev/null)
done
ls "$out"

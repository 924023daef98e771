#!/usr/bin/env bash
# Renders the program's windows to docs/screenshots/ with the window tests' own code, offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
ensure_packages "${DORVENKA_TEST_PACKAGES[@]}"
build_dorvenka -DDORVENKA_WERROR=ON
out="$PWD/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' XDG_RUNTIME_DIR="$work" DORVENKA_SCREENSHOT_DIR="$out"
# Every window test that renders its windows writes them there when asked.
for t in build/tests/*_guitest; do
  (cd "$work" && "$OLDPWD/$t" >/dev/null)
done
ls "$out"

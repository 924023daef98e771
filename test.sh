#!/usr/bin/env bash
# Installs what is missing, builds in build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
ensure_packages "${DORVENKA_TEST_PACKAGES[@]}"
build_dorvenka -DDORVENKA_WERROR=ON
cd build
ctest --output-on-failure -j"$(nproc)"

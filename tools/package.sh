#!/usr/bin/env bash
# Builds the Debian package dorvenka_<version>_<arch>.deb (the version is project()'s in CMakeLists.txt)
# in build-package/ and puts it in the current folder. Install it with 'apt install ./dorvenka_….deb'.
set -euo pipefail
out="$PWD"
cd "$(dirname "$0")/.."
. tools/deps.sh
ensure_packages "${DORVENKA_PACKAGE_PACKAGES[@]}"
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVENKA_TESTS=OFF -DDORVENKA_WERROR=ON
cmake --build build-package -j"$(nproc)" --target dorvenka
rm -rf build-package/package
cpack --config build-package/CPackConfig.cmake -B build-package/package
deb=$(ls build-package/package/dorvenka_*.deb)
cp "$deb" "$out/"
echo "$out/$(basename "$deb")"

#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack and checks what a user would install: its
# files and their modes, its Depends, and that the menu entry's start makes ~/Дорвенка and starts the
# program there. Exits 77 (skipped) where the Debian package tools are missing.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

for tool in dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    echo "Skipped: $tool is missing (Debian packages dpkg-dev, file)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb="$work/out/dorvenka_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $deb; made:"; ls "$work/out"; exit 1; }

faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

# Every file, with its mode and owner; nothing else is installed.
expected="-rwxr-xr-x root/root ./usr/bin/dorvenka
-rwxr-xr-x root/root ./usr/bin/dorvenka-start
-rw-r--r-- root/root ./usr/share/applications/dorvenka.desktop
-rw-r--r-- root/root ./usr/share/dorvenka/dorvenka.hlp
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/dorvenka.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/dorvenka.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/dorvenka.svg"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort -k3)
[ "$files" = "$expected" ] || fault "files differ (- expected, + packaged):
$(diff <(echo "$expected") <(echo "$files") | grep '^[<>]' | sed 's/^</-/; s/^>/+/')"
dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") {print}')
[ -z "$dirs" ] || fault "folders not 0755 root: $dirs"

# Depends: the runtime libraries and the loaded-by-name packages, no development package.
depends=$(dpkg-deb -f "$deb" Depends)
names=$(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' | grep . | sort -u)
for need in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libpq5 fonts-liberation2 qt6-translations-l10n; do
  grep -qx "$need" <<<"$names" || fault "Depends lacks $need: $depends"
done
allowed="libc6 libgcc-s1 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0
  libpq5 fonts-liberation2 qt6-translations-l10n"
for name in $names; do
  grep -qw -- "$name" <<<"$allowed" || fault "Depends names $name, which the program does not need: $depends"
done

dpkg-deb -x "$deb" "$work/root"
file -b "$work/root/usr/bin/dorvenka" | grep -q ', stripped' || fault "the program is not stripped"

# The menu entry starts what the package installs, with an icon it installs.
entry="$work/root/usr/share/applications/dorvenka.desktop"
exec_cmd=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$work/root/usr/bin/$exec_cmd" ] || fault "Exec=$exec_cmd is not a program of the package"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$work/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fault "Icon=$icon has no icon in the package"

# Started from the menu with a home of its own, the program runs in ~/Дорвенка, made then.
cat >"$work/root/usr/bin/dorvenka" <<'PROG'
#!/bin/sh
pwd >"$HOME/started-in"
PROG
home="$work/home with space"
mkdir -p "$home"
(cd / && HOME="$home" "$work/root/usr/bin/$exec_cmd")
[ "$(cat "$home/started-in" 2>/dev/null)" = "$home/Дорвенка" ] ||
  fault "the menu entry's start ran the program in '$(cat "$home/started-in" 2>/dev/null)', not $home/Дорвенка"
# Started again, the folder is already there.
(cd / && HOME="$home" "$work/root/usr/bin/$exec_cmd") || fault "a second start from the menu fails"

[ "$faults" -eq 0 ] || exit 1
echo "dorvenka_${version}: $(echo "$files" | wc -l) files, Depends: $depends"

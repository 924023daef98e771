#!/bin/sh
# The menu entry passes desktop-file-validate without an error or a warning. Exits 77 (skipped) where
# the validator is missing.
# Usage: menu_entry_test.sh DESKTOP_FILE
if ! command -v desktop-file-validate >/dev/null; then
  echo "Skipped: desktop-file-validate is missing (Debian package desktop-file-utils)"
  exit 77
fi
out=$(desktop-file-validate "$1" 2>&1) && [ -z "$out" ] && exit 0
echo "$out"
exit 1

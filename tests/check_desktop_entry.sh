#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without errors, warnings or hints.
set -uo pipefail
out=$(desktop-file-validate "$1" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
# A folder or file opened from the desktop reaches the editor.
grep -qx 'Exec=kestrom %f' "$1" || { echo "Exec does not pass the chosen folder or file (%f)"; exit 1; }

#!/usr/bin/env bash
# Installs the built program into a scratch prefix with --strip and checks what lands where.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
status=0
fail() { echo "$1"; status=1; }

program="$prefix/bin/kestrom"
[ -x "$program" ] || fail "no program at bin/kestrom"
if [ -x "$program" ] && readelf -S "$program" | grep -q '\.symtab'; then
  fail "bin/kestrom still has its symbol table: --strip did not strip it"
fi
for f in share/applications/kestrom.desktop share/icons/hicolor/scalable/apps/kestrom.svg \
         share/man/man1/kestrom.1 share/kestrom/project1/res/Etap0.png; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
for d in bmp src; do
  [ -d "$prefix/share/kestrom/project1/$d" ] || fail "the sample project has no $d folder"
done
# The program looks for the sample beside itself: bin/../share/kestrom/project1/res.
[ -d "$prefix/bin/../share/kestrom/project1/res" ] || fail "the sample's res folder is not where the program looks"
if [ -s "$prefix/share/man/man1/kestrom.1" ]; then
  warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$prefix/share/man/man1/kestrom.1" 2>&1 || true)
  [ -z "$warnings" ] || fail "the manual page has groff warnings: $warnings"
fi
exit $status

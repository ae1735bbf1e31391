#!/usr/bin/env bash
# Fails when a library includes a folder above it, a library without Qt includes a Qt header, or recovery/ more of Qt than Core.
set -uo pipefail
cd "$1"

declare -A allowed=(
  [model]="model"
  [fileio]="fileio"
  [codegen]="codegen fileio model"
  [imageio]="imageio fileio model"
  [tmx]="tmx fileio model"
  [levelfolder]="levelfolder tmx codegen imageio fileio model"
  [recovery]="recovery levelfolder tmx codegen imageio fileio model"
  [widgets]="widgets model"
  [ui]="ui widgets recovery levelfolder tmx imageio codegen fileio model"
)
status=0
for lib in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    if ! grep -qw -- "$target" <<<"${allowed[$lib]}"; then
      echo "$file includes $target/, which $lib/ may not use"
      status=1
    fi
  done < <(grep -rnE '#include "[^/"]+/' "$lib" --include='*.h' --include='*.cpp')
done
for lib in model fileio codegen imageio tmx levelfolder; do
  if grep -rnE '#include <Q|#include <q' "$lib" --include='*.h' --include='*.cpp'; then
    echo "Qt header in $lib/"
    status=1
  fi
done
# Qt Core for JSON only, named by its module so that nothing of Gui or Widgets slips in.
if grep -rnE '#include <[Qq]' recovery --include='*.h' --include='*.cpp' | grep -vE '#include <QtCore/'; then
  echo "recovery/ may include Qt Core headers only, as <QtCore/...>"
  status=1
fi
exit $status

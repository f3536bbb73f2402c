#!/bin/sh
# Checks the 3-D exports by hand against readers nobody here wrote: three.js's
# OBJLoader, MTLLoader and STLLoader read the geometry bundle back (the
# material's texture beside it, every uv in [0, 1], the STL's facets and box),
# and its LDrawLoader builds the brick sphere's model with stub parts and
# LDraw's standard colours (one part per cell, every colour code known).
# admesh finds each STL closed and facing out. The npm package goes into a
# scratch folder.
#
# Needs node and npm, admesh and a built tree.
# Usage: sh tools/check-3d.sh [BUILD_FOLDER]   (default: build)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
earth=/usr/share/xplanet/images/earth.jpg
for tool in node npm admesh; do
  command -v "$tool" > /dev/null || { echo "check-3d: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/temp" "$work/out"
export PANOREL_PLUGIN="$build/panorel2.so" PANOREL_TEMP="$work/temp"
panorel() { "$build/host/panorel" "$@" --quiet; }

echo "npm: three into $work/npm"
npm install --prefix "$work/npm" --no-save --no-audit --no-fund three > "$work/npm.log" 2>&1 ||
  { cat "$work/npm.log"; exit 3; }
check() { node "$here/tools/check_3d.mjs" "$work/npm" "$@"; }

cd "$work/out"
failed=0
panorel export bricks "$earth" sphere.psd --layers 20 --ldraw
panorel export bricks "$earth" plates.psd --layers 30 --plates --diffuse --colours all --no-plan \
  --no-stats --ldraw
check ldraw sphere.ldr || failed=1
check ldraw plates.ldr || failed=1

for solid in icosahedron cube "soccer ball" dodecahedron; do
  if panorel export obj "$earth" "$solid model.obj" --set output="$solid" --face-size 256 \
    2> "$work/obj.log"; then
    check obj "$work/out/$solid model.obj" || failed=1
    stl="$work/out/$(echo "$solid model" | tr ' ' _).stl"
    admesh "$stl" > "$work/admesh.log" 2>&1 || { cat "$work/admesh.log"; failed=1; }
    grep -E "Number of parts|Degenerate facets|Edges fixed|Facets reversed|Backwards edges|Volume" \
      "$work/admesh.log" | sed "s|^|$solid: |"
    # A closed solid facing out: one part, and nothing admesh had to mend.
    awk -F: -v solid="$solid" '
      /Number of parts/ { split($2, a, " "); if (a[1] != 1) bad = 1 }
      /Degenerate facets|Edges fixed|Facets reversed|Backwards edges/ { if ($2 + 0 != 0) bad = 1 }
      END { if (bad) { print solid ": the STL is not a closed solid facing out"; exit 1 } }' \
      "$work/admesh.log" || failed=1
  else
    cat "$work/obj.log"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "check-3d: all read back" || { echo "check-3d: FAILED"; exit 1; }

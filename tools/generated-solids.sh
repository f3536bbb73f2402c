#!/bin/sh
# Contact sheet of the generated solids: renders the Earth map of Debian's
# xplanet-images into the nets of a set of generated solids (band spheres,
# globe, rhombic hexecontahedron, tetrahedra, geodesic spheres, sphericons,
# curved polyhedra, cell shapes and face-strip curves), one `panorel apply`
# each, and puts them on one labelled sheet with ImageMagick's montage.
# Usage: sh tools/generated-solids.sh [FOLDER] (default ./generated-solids)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
panorel="$here/build/host/panorel"
earth=/usr/share/xplanet/images/earth.jpg
out=${1:-generated-solids}
mkdir -p "$out"
set --
i=0
while IFS= read -r name; do
  [ -n "$name" ] || continue
  i=$((i + 1))
  file="$out/$(printf '%02d' $i).png"
  "$panorel" apply "$earth" "$file" --set "output=$name" --quiet
  set -- "$@" -label "$name" "$file"
done <<'NAMES'
rind 1
rind 3
tattoo 2
thirtysphere
rhombic hexecontahedron A
devtet
conictet
geodesic 4 I 2
geodesic 6 I 1
geodesic 20 I 5
rollout 3/0
rollout 4/0/b
rollout 11/5
YangTet
YangDodecahedron
pentbox
squarebox A
squirclecube
squarebox B
squircleboxB
twistless rind
curvy cube
baseball
triskelion fat
Calliope
Halimede
curlicue 01
NAMES
/usr/bin/montage "$@" -tile 5x -geometry 320x320+6+6 -pointsize 14 "$out/sheet.png"
echo "wrote $out/sheet.png ($i solids)"

#!/bin/sh
# The main job: reprojects the Earth map of Debian's xplanet-images into a
# handful of projections, one `panorel apply` each, into PNG files in the
# folder earth-maps/ of the current folder (ignored by git), or in the folder
# given as the first argument.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
panorel="$here/build/host/panorel"
earth=/usr/share/xplanet/images/earth.jpg
out=${1:-earth-maps}
mkdir -p "$out"
run() {
  echo "panorel apply $*"
  "$panorel" apply "$@" --quiet
}
run "$earth" "$out/earth-mollweide.png" --set output=Mollweide
run "$earth" "$out/earth-hammer.png" --set output=Hammer
run "$earth" "$out/earth-view.png" --set output=rectilinear --set FOV=90 --set latitude=30
run "$earth" "$out/earth-planet.png" --set output=stereographic --set latitude=-90 --set FOV=120
run "$earth" "$out/earth-cube.png" --set output=cube
run "$earth" "$out/earth-icosahedron.png" --set output=icosahedron --set edges=1
run "$earth" "$out/earth-soccer.png" --set output="soccer ball"
echo "wrote $out/earth-mollweide.png, earth-hammer.png, earth-view.png, earth-planet.png,"
echo "      earth-cube.png, earth-icosahedron.png, earth-soccer.png"

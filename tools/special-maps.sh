#!/bin/sh
# Renders the Earth map of Debian's xplanet-images in the table-driven world
# maps, the special shapes and the panel modes, one `panorel apply` each, and
# puts them on one contact sheet (ImageMagick's montage) for looking at.
# Usage: sh tools/special-maps.sh [output folder]; the sheet is
# special-maps.png in that folder.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
panorel="$here/build/host/panorel"
earth=/usr/share/xplanet/images/earth.jpg
out=${1:-special-maps}
mkdir -p "$out"
# an RGBA input, so that the outside of every shape stays transparent
/usr/bin/convert "$earth" -alpha on "$out/earth.png"
files=""
for name in "Peirce quincunx" "Guyou" "Adams I" "Winkel Tripel" "equal squarea" "chevron" \
  "orthographic" "gores: 12" "umbrella" "star 5" "thorn" "two cylinders" "foldingsphere" \
  "disc sphere" "4-clover" "3-malta" "calyx 4" "sprocket-6" "3-incurvate"; do
  file="$out/$(echo "$name" | tr -d ':' | tr ' ' '-').png"
  echo "panorel apply $name"
  "$panorel" apply "$out/earth.png" "$file" --set "output=$name" --quiet
  files="$files $file"
done
# shellcheck disable=SC2086
/usr/bin/montage -label '%t' $files -tile 4x -geometry 480x240+6+6 -background '#808080' \
  -fill white -pointsize 18 "$out/special-maps.png"
echo "wrote $out/special-maps.png"

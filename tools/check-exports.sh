#!/bin/sh
# Checks the exports by hand against readers nobody here wrote: ag-psd (in
# node) reads every PSD back (layer names, opacity, sizes, depth, pixels), and
# headless Chromium (puppeteer-core) opens the gallery pages (every image loads,
# rows and cells as written). The npm packages go into a scratch folder.
#
# ImageMagick and exiftool read the PSDs too.
#
# Needs node and npm, Debian's chromium, python3, oiiotool, ImageMagick,
# exiftool and a built tree.
# Usage: sh tools/check-exports.sh [BUILD_FOLDER]   (default: build)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
chromium=${CHROMIUM:-/usr/bin/chromium}
earth=/usr/share/xplanet/images/earth.jpg
for tool in node npm python3 oiiotool /usr/bin/identify exiftool "$chromium"; do
  command -v "$tool" > /dev/null || { echo "check-exports: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/temp" "$work/out" "$work/pages" "$work/presets"
export PANOREL_PLUGIN="$build/panorel2.so" PANOREL_TEMP="$work/temp"
panorel() { "$build/host/panorel" "$@" --quiet; }

echo "npm: ag-psd and puppeteer-core into $work/npm"
npm install --prefix "$work/npm" --no-save --no-audit --no-fund ag-psd puppeteer-core > "$work/npm.log" 2>&1 ||
  { cat "$work/npm.log"; exit 3; }
export NODE_PATH="$work/npm/node_modules"

# Inputs at the three depths.
oiiotool "$earth" -d uint16 -o "$work/earth16.tif"
oiiotool "$earth" -d float -o "$work/earth.exr"
size=$(oiiotool --info "$earth" | sed -n 's/.* \([0-9]*\) x \([0-9]*\),.*/\1 \2/p')
width=${size% *}
height=${size#* }

# PSD documents.
cd "$work/out"
panorel export psd "$earth" planet.psd --set output=stereographic --set latitude=-90 \
  --set FOV=120 --width 2048 --height 2048
panorel apply "$earth" moll.png --set output=Mollweide
oiiotool moll.png -d uint8 -o moll.rgb.tif
python3 - moll.rgb.tif moll.rgb <<'EOF'
import subprocess, sys
# The apply result's RGB bytes, row by row (ImageMagick's raw writer).
subprocess.run(["/usr/bin/convert", sys.argv[1], "-depth", "8", "rgb:" + sys.argv[2]], check=True)
EOF
panorel export psd "$earth" moll.psd --set output=Mollweide
panorel export psd "$work/earth16.tif" moll16.psd --set output=Mollweide --width 600
panorel export psd "$work/earth.exr" moll32.psd --set output=Mollweide --width 600
panorel export cube "$earth" "Cube map.psd" --side 256
panorel export faces "$earth" "ico faces.psd" --set output=icosahedron --face-size 256
panorel export faces "$work/earth16.tif" "cube faces.psd" --set output=cube --face-size 128
panorel export faces-map "$earth" "dodeca map.psd" --set output=dodecahedron --face-size 256
panorel export bricks "$earth" sphere.psd --layers 20 --no-stats
ico_names=$(seq 1 20 | sed 's/.*/"face &"/' | paste -sd, -)
plan_names=$(seq 2 19 | sed 's/.*/"&"/' | paste -sd, -)
plan_opacities=$(seq 2 20 | sed 's/.*/230/' | paste -sd, -)
half=$(( (600 * height + width / 2) / width ))
cat > spec.json <<EOF
[
 {"file": "planet.psd", "width": 2048, "height": 2048, "bits": 8, "names": ["Layer 1"], "opacities": [255]},
 {"file": "moll.psd", "width": $width, "height": $height, "bits": 8, "names": ["Layer 1"], "raw": "moll.rgb"},
 {"file": "moll16.psd", "width": 600, "height": $half, "bits": 16, "names": ["Layer 1"]},
 {"file": "moll32.psd", "width": 600, "height": $half, "bits": 32, "names": ["Layer 1"]},
 {"file": "Cube map_d.psd", "width": 256, "height": 256, "bits": 8, "names": ["_d"]},
 {"file": "Cube map_u.psd", "width": 256, "height": 256, "bits": 8, "names": ["_u"]},
 {"file": "Cube map_l.psd", "width": 256, "height": 256, "bits": 8, "names": ["_l"]},
 {"file": "Cube map_b.psd", "width": 256, "height": 256, "bits": 8, "names": ["_b"]},
 {"file": "Cube map_r.psd", "width": 256, "height": 256, "bits": 8, "names": ["_r"]},
 {"file": "Cube map_f.psd", "width": 256, "height": 256, "bits": 8, "names": ["_f"]},
 {"file": "ico faces.psd", "width": 221, "height": 256, "bits": 8, "names": [$ico_names]},
 {"file": "cube faces.psd", "width": 128, "height": 128, "bits": 16,
  "names": ["face 1", "face 2", "face 3", "face 4", "face 5", "face 6"]},
 {"file": "dodeca map.psd", "width": 512, "height": 256, "bits": 8, "names": ["Layer 1"]},
 {"file": "sphere.psd", "width": 217, "height": 217, "bits": 8,
  "names": ["1 bottom", $plan_names, "20 top"], "opacities": [255, $plan_opacities]}
]
EOF
node "$here/tools/check_exports_psd.js" spec.json
# ImageMagick and exiftool read every document too: the merged image and each
# layer, and as many layers (exiftool counts no 32-bit layers: it knows the
# Lr16 block, not Lr32).
for psd in *.psd; do
  images=$(/usr/bin/identify "$psd" | wc -l) || { echo "FAIL $psd: identify"; exit 1; }
  layers=$(exiftool -s3 -LayerCount "$psd")
  [ "$(exiftool -s3 -BitDepth "$psd")" = 32 ] && [ "$layers" = 0 ] && layers=$((images - 1))
  [ -n "$layers" ] && [ "$images" = $((layers + 1)) ] ||
    { echo "FAIL $psd: identify sees $images images, exiftool $layers layers"; exit 1; }
  echo "$psd: identify and exiftool read $layers layers"
done

# Gallery pages: a folder of presets (names with blanks, "&" and UTF-8 among them),
# and three stored memory dots: the settings of three renders (the cached settings
# each leaves are a settings file like a dot's).
python3 "$here/tools/preset_fixtures.py" "$work/presets" > /dev/null
cp "$work/presets/v48.v2v" "$work/presets/caf$(printf '\303\251') & co.v2v"
cp "$work/presets/v48.v2v" "$work/presets/a b.v2v"
cp "$work/presets/v48.v2v" "$work/presets/a_b.v2v"
presets=$(ls "$work/presets" | grep -ci '\.v2v')
for dot in "0 --set output=Mollweide" "1 --set output=stereographic --set latitude=-90" \
  "8 --set output=rectilinear --set FOV=90"; do
  # shellcheck disable=SC2086
  panorel apply "$earth" "$work/out/dot.png" ${dot#* }
  cp "$work/temp/Panorel 2 cached settings D" "$work/temp/Panorel 2 A memory dot ${dot%% *}.v2v"
done
python3 - "$work/temp/Panorel 2 memdot map 2" <<'EOF'
import struct, sys
states = [1 if slot in (0, 1, 8) else 0 for slot in range(25)]
open(sys.argv[1], "wb").write(struct.pack(">26i", 48, *states))
EOF
panorel export presets "$work/presets" "$work/pages/presets.html"
panorel export dots "$earth" "$work/pages/dots.html"
node "$here/tools/check_exports_pages.js" "$chromium" \
  "$work/pages/presets.html" "$presets" 5 "$work/pages/dots.html" 3 4
echo "check-exports: all passed"

#!/bin/sh
# Compares panorel's renders of the Earth map in the table-driven world maps
# with gdalwarp's reprojections of the same map (PROJ through GDAL): Peirce
# quincunx (peirce_q), Adams I (adams_ws2) and the Winkel Tripel (wintri,
# with PROJ's standard parallel arccos(2 / pi) given: GDAL's default is 0). Each of our pixels inside the shape is turned into PROJ's
# plane point by the relation of the two maps, gdalwarp's picture is read
# there, and the PSNR of the difference is printed. By hand; needs gdal-bin,
# ImageMagick and a build (build/host/panorel).
# Usage: sh tools/gdal-psnr.sh [work folder]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
panorel="$here/build/host/panorel"
earth=/usr/share/xplanet/images/earth.jpg
work=${1:-/tmp/panorel-gdal-psnr}
mkdir -p "$work"
cd "$work"
command -v gdalwarp >/dev/null || { echo "gdalwarp (gdal-bin) is not installed" >&2; exit 1; }

# PROJ's longitude is ours mirrored (Adams, Winkel: atan2(d.x, d.z) against
# the east longitude -atan2(d.x, d.z)), so gdal reads the mirrored map.
/usr/bin/convert "$earth" -flop flop.jpg
# An RGBA input, so that panorel leaves the outside of each shape transparent.
/usr/bin/convert "$earth" -alpha on earth.png
gdal_translate -q -of GTiff -a_srs "+proj=longlat +R=1 +no_defs" -a_ullr -180 90 180 -90 \
  flop.jpg flop.tif

# compare NAME OUTPUT-MODE PROJ EXTENT RELATION [panorel settings...]
# RELATION: a b c d with PROJ (x, y) = (a X + b Y, c X + d Y) for our plane
# point (X right, Y down); EXTENT the PROJ window rendered by gdalwarp.
compare() {
  name=$1 mode=$2 proj=$3 extent=$4 relation=$5
  shift 5
  "$panorel" apply earth.png "$name.png" --set "output=$mode" --quiet "$@"
  # shellcheck disable=SC2086
  gdalwarp -q -overwrite -s_srs "+proj=longlat +R=1 +no_defs" -t_srs "$proj +R=1 +no_defs" \
    -te $extent -ts 2000 2000 -r bilinear -dstalpha flop.tif "$name-gdal.tif" 2>/dev/null
  /usr/bin/convert "$name.png" -depth 8 rgba:"$name.rgba"
  /usr/bin/convert "$name-gdal.tif" -depth 8 rgba:"$name-gdal.rgba" 2>/dev/null
  w=$(/usr/bin/identify -format %w "$name.png")
  h=$(/usr/bin/identify -format %h "$name.png")
  python3 - "$name" "$w" "$h" $extent $relation "$window" <<'PY'
import math, sys
name, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
x0, y0, x1, y1 = map(float, sys.argv[4:8])
a, b, c, d = map(float, sys.argv[8:12])
wx0, wy0, wx1, wy1 = map(float, sys.argv[12].split(","))
ours = open(name + ".rgba", "rb").read()
gd = open(name + "-gdal.rgba", "rb").read()
G = 2000
A = h / w
span = max(wx1 - wx0, (wy1 - wy0) / A)
cx = (wx0 + wx1) / 2
sq, n = 0.0, 0
for j in range(0, h, 2):
    for i in range(0, w, 2):
        k = 4 * (j * w + i)
        if ours[k + 3] != 255:
            continue
        u, v = (i + 0.5) / w, (j + 0.5) / h
        X, Y = (u - 0.5 - cx) * span, (v - 0.5) * span * A
        x, y = a * X + b * Y, c * X + d * Y
        gx = (x - x0) / (x1 - x0) * G - 0.5
        gy = (y1 - y) / (y1 - y0) * G - 0.5
        ix, iy = int(math.floor(gx)), int(math.floor(gy))
        if ix < 0 or iy < 0 or ix + 1 >= G or iy + 1 >= G:
            continue
        fx, fy = gx - ix, gy - iy
        px = [0.0, 0.0, 0.0]
        ok = True
        for (ox, oy, wt) in ((0, 0, (1 - fx) * (1 - fy)), (1, 0, fx * (1 - fy)),
                             (0, 1, (1 - fx) * fy), (1, 1, fx * fy)):
            q = 4 * ((iy + oy) * G + ix + ox)
            if gd[q + 3] != 255:
                ok = False
                break
            for ch in range(3):
                px[ch] += wt * gd[q + ch]
        if not ok:
            continue
        for ch in range(3):
            sq += (px[ch] - ours[k + ch]) ** 2
        n += 3
mse = sq / max(n, 1)
psnr = 10 * math.log10(255 * 255 / mse) if mse > 0 else float("inf")
print("%-16s %7d pixels compared, PSNR %.1f dB" % (name, n // 3, psnr))
PY
}

K=1.8540746773013719
R2K=$(python3 -c "print(2 ** 0.5 * $K)")
# Adams I: PROJ x + iy = 2K e^(-135i) (X + iY)
C=$(python3 -c "import math; print(2 * $K * math.cos(math.radians(-135)))")
S=$(python3 -c "import math; print(2 * $K * math.sin(math.radians(-135)))")
NS=$(python3 -c "print(-($S))")

window="-1,-1,1,1"
compare peirce-quincunx "Peirce quincunx" "+proj=peirce_q +shape=square +lon_0=45" \
  "-2.7 -2.7 2.7 2.7" "-$R2K 0 0 -$R2K" --set latitude=90
window="-0.5,-0.5,0.5,0.5"
compare adams-1 "Adams I" "+proj=adams_ws2 +lon_0=180" "-2.7 -2.7 2.7 2.7" "$C $NS $S $C"
# PROJ has no inverse of adams_ws1, which gdalwarp needs: Adams II is left to
# the PROJ fixtures (forward) of the tests.
# compare adams-2 "Adams II" "+proj=adams_ws1 +lon_0=180" "-1.9 -1.9 1.9 1.9" \
#   "-$(python3 -c "print(2 * $K)") 0 0 -$(python3 -c "print(2 * $K)")"
window="-2.570796326312263,-1.5707963267948966,2.570796326312263,1.5707963267948966"
compare winkel-tripel "Winkel Tripel" "+proj=wintri +lat_1=50.459776252189805" "-2.6 -1.6 2.6 1.6" "-1 0 0 -1"

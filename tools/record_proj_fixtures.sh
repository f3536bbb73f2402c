#!/bin/sh
# Records the PROJ fixtures of the table-driven world maps and the globes:
# a few hundred longitudes and latitudes per map, each with PROJ's plane
# point on the unit sphere, so that the tests compare the maps with PROJ
# without needing PROJ themselves. Run by hand (proj from proj-bin);
# deterministic. Usage: sh tools/record_proj_fixtures.sh [output folder]
set -e
out=${1:-"$(dirname "$0")/../tests/projections/fixtures"}
mkdir -p "$out"
command -v proj >/dev/null || { echo "proj (proj-bin) is not installed" >&2; exit 1; }
version=$(proj 2>&1 | head -1)

# points SEED COUNT LONMAX LATMAX: random longitudes and latitudes
points() {
  awk -v seed="$1" -v n="$2" -v lon="$3" -v lat="$4" 'BEGIN {
    srand(seed)
    for (i = 0; i < n; i++) printf "%.9f %.9f\n", (2 * rand() - 1) * lon, (2 * rand() - 1) * lat
  }'
}

# record NAME SEED COUNT LONMAX LATMAX PROJ-ARGS...: lines "lon lat x y"
record() {
  name=$1 seed=$2 count=$3 lonmax=$4 latmax=$5
  shift 5
  {
    echo "# lon lat x y from: proj $* +R=1 ($version)"
    points "$seed" "$count" "$lonmax" "$latmax" > "$out/.points"
    proj "$@" +R=1 -f "%.12f" < "$out/.points" | paste -d ' ' "$out/.points" - | tr '\t' ' '
  } > "$out/$name.txt"
  rm -f "$out/.points"
}

record peirce_q 94 400 180 90 +proj=peirce_q +shape=square
record adams_ws2 90 400 180 90 +proj=adams_ws2
record adams_ws1 91 400 180 90 +proj=adams_ws1
record guyou 99 400 90 90 +proj=guyou
record wintri 35 400 180 90 +proj=wintri
record ortho 5 300 89 89 +proj=ortho

# Gores: gore i of n is a polyconic map about the meridian
# (360 / n) (i - (n - 1) / 2); lines "lon lat i x y".
for n in 12 24 18; do
  file="$out/gores_$n.txt"
  echo "# lon lat gore x y from: proj +proj=poly +lon_0=(360 / $n)(gore - ($n - 1) / 2) +R=1 ($version)" > "$file"
  i=0
  while [ $i -lt $n ]; do
    lon0=$(awk -v n=$n -v i=$i 'BEGIN { printf "%.12f", 360 / n * (i - (n - 1) / 2) }')
    half=$(awk -v n=$n 'BEGIN { printf "%.12f", 180 / n }')
    points $((n * 100 + i)) 12 "$half" 89 | awk -v c="$lon0" '{ printf "%.9f %.9f\n", $1 + c, $2 }' > "$out/.points"
    proj +proj=poly +lon_0="$lon0" +R=1 -f "%.12f" < "$out/.points" |
      paste -d ' ' "$out/.points" - | awk -v i=$i '{ print $1, $2, i, $3, $4 }' >> "$file"
    i=$((i + 1))
  done
  rm -f "$out/.points"
done
echo "fixtures written to $out"

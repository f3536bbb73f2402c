#!/bin/sh
# The dialogs' reference screenshots: runs every script of tests/ui/screens with panorel's
# headless display and writes the shots into tests/ui/reference, or, with --check,
# compares them with the references (exit 1 and the names of the shots that differ).
#
#   sh tools/ui-references.sh [--check] [BUILD_FOLDER]
#
# The pictures that renders draw (the preview, the gallery's thumbnail, the preset
# thumbnail of the open dialog) are left out of the comparison: the scripted runs'
# own tests check what the renders give, and a change to a render needs no new shots.
#
# The scripts run in /tmp/panorel-ui-screens, a folder of that fixed name because the
# file dialogs show it; each run has a temp folder of its own.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [ "$1" = --check ]; then
  check=1
  shift
fi
build=$(cd "${1:-$here/build}" && pwd)
panorel=$build/host/panorel
for tool in /usr/bin/compare /usr/bin/convert /usr/bin/identify /usr/bin/oiiotool "$panorel"; do
  if [ ! -x "$tool" ]; then
    echo "ui-references: $tool is missing" >&2
    exit 77
  fi
done
work=/tmp/panorel-ui-screens
# One run at a time uses the fixed folder (other build trees may run this test too).
exec 9> /tmp/panorel-ui-screens.lock
flock 9
scratch=$(mktemp -d /tmp/panorel-ui-shots.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
rm -rf "$work"
mkdir -p "$work" "$scratch/shots"
cp "$here/tests/ui/fixtures/earth-400.png" "$work/"
/usr/bin/oiiotool "$work/earth-400.png" -d float -o "$work/earth-400.exr"
/usr/bin/oiiotool --pattern constant:color=0.2,0.4,0.6,0.8,1.0 64x32 5 -d uint8 -o "$work/five.tif"
grep -v '^#' "$here/tests/ui/screens/screens.txt" | while read -r name input; do
  [ -n "$name" ] || continue
  mkdir -p "$scratch/temp-$name"
  status=0
  (cd "$work" && PANOREL_TEMP="$scratch/temp-$name" "$panorel" apply "$input" "$scratch/$name-out.png" \
     --dialog --script "$here/tests/ui/screens/$name.txt" --screenshots "$scratch/shots") \
     > "$scratch/$name.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "ui-references: the script $name failed (exit $status):" >&2
    cat "$scratch/$name.log" >&2
    exit 1
  fi
done
rm -rf "$work"
if [ "$check" -eq 0 ]; then
  rm -f "$here/tests/ui/reference/"*.png
  cp "$scratch/shots/"*.png "$here/tests/ui/reference/"
  ls "$here/tests/ui/reference"
  exit 0
fi
# Paints the rendered pictures of a shot over, by the shot's size.
masked() {
  size=$(/usr/bin/identify -format '%wx%h' "$1")
  case "$size" in
    865x644) areas="rectangle 349,2 861,486 rectangle 352,509 439,596" ;;
    630x360) areas="rectangle 486,42 615,171" ;;
    *) areas="" ;;
  esac
  if [ -n "$areas" ]; then
    /usr/bin/convert "$1" -fill '#ff00ff' -draw "$areas" "$2"
  else
    cp "$1" "$2"
  fi
}
failed=0
for reference in "$here/tests/ui/reference/"*.png; do
  shot="$scratch/shots/$(basename "$reference")"
  if [ ! -f "$shot" ]; then
    echo "ui-references: no shot $(basename "$reference")" >&2
    failed=1
    continue
  fi
  masked "$reference" "$scratch/reference.png"
  masked "$shot" "$scratch/shot.png"
  if ! /usr/bin/compare -metric AE "$scratch/reference.png" "$scratch/shot.png" null: 2>/dev/null; then
    echo "ui-references: $(basename "$reference") differs" >&2
    failed=1
  fi
done
for shot in "$scratch/shots/"*.png; do
  if [ ! -f "$here/tests/ui/reference/$(basename "$shot")" ]; then
    echo "ui-references: $(basename "$shot") has no reference" >&2
    failed=1
  fi
done
exit $failed

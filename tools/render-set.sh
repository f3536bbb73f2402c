#!/bin/sh
# render-set.sh: renders the fixed render set (tools/render_set.cpp and
# tools/render_set_preview.cpp) with one build into a folder and, given a
# baseline folder, compares the two byte for byte.
#
# Usage: tools/render-set.sh BUILD-DIR OUT-FOLDER [BASELINE-FOLDER [MIN-PSNR-DB]]
#   Renders into OUT-FOLDER (emptied first). With BASELINE-FOLDER, every file
#   of either folder is compared with cmp; the names that differ or exist in
#   only one folder are printed and the exit status is 1; otherwise it prints
#   "identical: N files" and exits 0. With MIN-PSNR-DB the files are compared
#   by their PSNR instead (BUILD-DIR/tools/px_compare): each file that
#   differs is printed with its PSNR, and the exit status is 1 when one lies
#   below MIN-PSNR-DB or exists in one folder only.
#
# To check that a change leaves every pixel as it was: render the baseline
# once from the commit before the change (a separate worktree and build),
#   tools/render-set.sh /path/to/old/build /tmp/baseline
# then after the change
#   tools/render-set.sh build /tmp/renders /tmp/baseline
set -eu
[ $# -ge 2 ] || { echo "usage: render-set.sh BUILD-DIR OUT-FOLDER [BASELINE-FOLDER]" >&2; exit 2; }
build=$1
out=$2
base=${3:-}
psnr=${4:-}
mkdir -p "$out"
find "$out" -maxdepth 1 -name '*.px' -delete
"$build/tools/render_set" "$out"
"$build/tools/render_set_preview" "$out"
[ -n "$base" ] || exit 0
[ -z "$psnr" ] || exec "$build/tools/px_compare" "$base" "$out" "$psnr"
status=0
count=0
for f in "$base"/*.px "$out"/*.px; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  case "$f" in "$out"/*) [ -e "$base/$name" ] && continue ;; esac
  count=$((count + 1))
  if [ ! -e "$out/$name" ] || [ ! -e "$base/$name" ]; then
    echo "only in one folder: $name"
    status=1
  elif ! cmp -s "$base/$name" "$out/$name"; then
    echo "differs: $name"
    status=1
  fi
done
[ $status -eq 0 ] && echo "identical: $count files"
exit $status

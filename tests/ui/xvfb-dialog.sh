#!/bin/sh
# panorel's dialog on a real X server (Xvfb): the window shows what the headless display
# shows (ImageMagick's import of the screen, cropped to the window, against the headless
# shot); xdotool picks an output by keys and clicks OK, and the output equals the --set
# run's; Escape cancels: exit 1 and no file. Exit 77 when a tool is missing.
#
#   sh tests/ui/xvfb-dialog.sh SOURCE_FOLDER BUILD_FOLDER
set -e
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
panorel=$build/host/panorel
for tool in /usr/bin/xvfb-run /usr/bin/xdotool /usr/bin/import /usr/bin/compare "$panorel"; do
  [ -x "$tool" ] || { echo "xvfb-dialog: $tool is missing" >&2; exit 77; }
done
work=$(mktemp -d /tmp/panorel-xvfb.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$source/tests/ui/fixtures/earth-400.png" "$work/earth.png"
cd "$work"

# The headless shot of the dialog as it opens.
printf 'wait 100\nshot opened\nkey Escape\n' > opened.txt
mkdir -p temp-headless
PANOREL_TEMP=$work/temp-headless "$panorel" apply earth.png headless.png --dialog \
  --script opened.txt --screenshots "$work" > headless.log 2>&1 || true
[ -f opened.png ] || { cat headless.log >&2; exit 1; }

# The same output by the --set line.
mkdir -p temp-set
PANOREL_TEMP=$work/temp-set "$panorel" apply earth.png set.png --set output=Mollweide --quiet

cat > session.sh <<'SESSION'
#!/bin/sh
# Inside the X session: $1 the program, $2 what to do (pick or escape).
panorel=$1
what=$2
# (Under AddressSanitizer the X and D-Bus libraries leave allocations at exit that are
# not the program's: leaks are looked for in the headless runs instead.)
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 PANOREL_TEMP=$PWD/temp-$what \
  "$panorel" apply earth.png $what.png --dialog > $what.log 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Panorel 2$' | head -n 1)
[ -n "$window" ] || { echo "no window" >&2; kill $pid; exit 1; }
# The keyboard to the dialog, and the pointer where no control (and no tooltip) is.
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 320 480
# Wait until the screen shows the opened dialog (the first preview drawn).
shown=no
for i in $(seq 1 60); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root root.png
  convert root.png -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage screen.png
  if compare -metric AE screen.png opened.png null: 2>/dev/null; then shown=yes; break; fi
  sleep 0.2
done
echo "screen equals the headless shot: $shown"
if [ "$what" = pick ]; then
  # The output drop-down (client 128, 452): type a name, Enter; then OK (817, 616).
  xdotool mousemove --window "$window" 128 452 click 1
  sleep 0.5
  xdotool type --delay 40 Mollweide
  xdotool key Return
  sleep 1
  xdotool mousemove --window "$window" 817 616 click 1
else
  xdotool key Escape
fi
wait $pid
status=$?
echo "exit $status"
[ "$shown" = yes ] || exit 1
exit 0
SESSION

check() {
  if ! "$@"; then echo "xvfb-dialog: failed: $*" >&2; cat pick.log escape.log 2>/dev/null >&2; exit 1; fi
}
xvfb-run -a -s "-screen 0 1280x1024x24" sh session.sh "$panorel" pick > pick-session.log 2>&1 ||
  { cat pick-session.log pick.log >&2; exit 1; }
cat pick-session.log
check grep -q "exit 0" pick-session.log
check compare -metric AE pick.png set.png null:
xvfb-run -a -s "-screen 0 1280x1024x24" sh session.sh "$panorel" escape > escape-session.log 2>&1 ||
  { cat escape-session.log escape.log >&2; exit 1; }
cat escape-session.log
check grep -q "exit 1" escape-session.log
check test ! -e escape.png
echo "xvfb-dialog: passed"

#!/bin/sh
# panorel's dialog on a real X server (Xvfb): the window shows what the headless display
# shows (ImageMagick's import of the screen, cropped to the window, against the headless
# shots); xdotool picks an output by keys and clicks OK, and the output equals the --set
# run's; Escape cancels: exit 1 and no file. Exit 77 when a tool is missing.
#
# Every step waits on a condition (the screen showing a state, the program ending) with a
# generous limit, never on a fixed pause: under the sanitizers on a loaded machine a
# step can take many seconds.
#
#   sh tests/ui/xvfb-dialog.sh SOURCE_FOLDER BUILD_FOLDER
set -e
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
panorel=$build/host/panorel
for tool in /usr/bin/Xvfb /usr/bin/xdotool /usr/bin/import /usr/bin/convert /usr/bin/compare \
  "$panorel"; do
  [ -x "$tool" ] || { echo "xvfb-dialog: $tool is missing" >&2; exit 77; }
done
limit=${XVFB_DIALOG_LIMIT:-300} # seconds for any one step
work=$(mktemp -d /tmp/panorel-xvfb.XXXXXX)
xserver=
runner=
cleanup() {
  if [ -n "$runner" ]; then
    [ ! -s "$work/run.pid" ] || kill "$(cat "$work/run.pid")" 2> /dev/null || true
    wait "$runner" 2> /dev/null || true
  fi
  if [ -n "$xserver" ]; then
    kill "$xserver" 2> /dev/null || true
    wait "$xserver" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
cp "$source/tests/ui/fixtures/earth-400.png" "$work/earth.png"
cd "$work"

# fail WHY: says why, shows every log, exits 1.
fail() {
  echo "xvfb-dialog: failed: $*" >&2
  for log in *.log; do
    [ -f "$log" ] || continue
    echo "--- $log" >&2
    cat "$log" >&2
  done
  exit 1
}

# step WHAT: the time since the start and what comes next, for a slow run's log.
begun=$(date +%s)
step() { echo "xvfb-dialog: $(($(date +%s) - begun)) s: $*"; }

# within SECONDS COMMAND...: runs COMMAND until it succeeds; false after SECONDS.
within() {
  end=$(($(date +%s) + $1))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# No sanitizer report in any log (leaks are looked for in the headless runs only: under
# AddressSanitizer the X and D-Bus libraries leave allocations at exit that are not ours).
clean_logs() {
  ! grep -l -e "ERROR: AddressSanitizer" -e "ERROR: LeakSanitizer" -e "runtime error:" *.log
}

# The headless shots: the dialog as it opens, and after the output is picked by keys.
cat > headless.txt <<'SCRIPT'
wait 100
shot opened
click 128 452
move 320 480
type Mollweide
key Enter
wait 100
shot picked
key Escape
SCRIPT
step "the headless run"
mkdir -p temp-headless
status=0
PANOREL_TEMP=$work/temp-headless "$panorel" apply earth.png headless.png --dialog \
  --script headless.txt --screenshots "$work" > headless.log 2>&1 || status=$?
[ $status -eq 1 ] && [ -f opened.png ] && [ -f picked.png ] ||
  fail "the headless run (exit $status)"
compare -metric AE opened.png picked.png null: 2>/dev/null &&
  fail "picking Mollweide changed nothing on the headless screen"

# The same output by the --set line.
step "the --set run"
mkdir -p temp-set
PANOREL_TEMP=$work/temp-set "$panorel" apply earth.png set.png --set output=Mollweide \
  --quiet > set.log 2>&1 || fail "the --set run"

# The X server; -displayfd picks a free display without racing other servers.
step "Xvfb"
: > display.txt
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> display.txt 2> xvfb.log &
xserver=$!
started() {
  kill -0 "$xserver" 2>/dev/null || fail "Xvfb ended"
  grep -q '^[0-9][0-9]*$' display.txt
}
within "$limit" started || fail "Xvfb did not start"
DISPLAY=:$(head -n 1 display.txt)
export DISPLAY

# The dialog's run in the background; WHAT.status holds its exit status once it ends.
start() {
  rm -f "$1.status" run.pid
  (
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 PANOREL_TEMP=$work/temp-$1 \
      timeout -k 10 $((limit * 3)) "$panorel" apply earth.png "$1.png" --dialog \
      > "$1.log" 2>&1 &
    echo $! > run.pid
    status=0
    wait $! || status=$?
    echo $status > "$1.status"
  ) &
  runner=$!
}
running() { [ ! -s "$what.status" ] || fail "panorel ended early (exit $(cat "$what.status"))"; }
ended() { [ -s "$what.status" ]; }
found() {
  running
  window=$(xdotool search --onlyvisible --name '^Panorel 2$' 2> /dev/null | head -n 1)
  [ -n "$window" ]
}
focused() { running && [ "$(xdotool getwindowfocus 2> /dev/null)" = "$window" ]; }
# shows NAME: the window on the screen equals the headless shot NAME.png.
shows() {
  running
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root root.png 2> /dev/null &&
    convert root.png -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage screen.png &&
    compare -metric AE screen.png "$1.png" null: 2> /dev/null
}

# session WHAT: pick (the output by keys, then OK) or escape; leaves the exit status in
# $status.
session() {
  what=$1
  step "$what: the dialog"
  start "$what"
  within "$limit" found || fail "$what: no window"
  # The keyboard to the dialog, and the pointer where no control (and no tooltip) is.
  xdotool windowfocus "$window"
  within "$limit" focused || fail "$what: the window never had the keyboard"
  xdotool mousemove --window "$window" 320 480
  step "$what: the opened dialog on the screen"
  within "$limit" shows opened || fail "$what: the screen never showed the opened dialog"
  if [ "$what" = pick ]; then
    # The output drop-down (client 128, 452): its list, a name, Enter; then OK (817, 616).
    xdotool mousemove --window "$window" 128 452 click 1
    xdotool mousemove --window "$window" 320 480
    xdotool type --delay 40 Mollweide
    xdotool key Return
    step "$what: Mollweide picked on the screen"
    within "$limit" shows picked || fail "$what: the screen never showed Mollweide picked"
    xdotool mousemove --window "$window" 817 616 click 1
  else
    xdotool key Escape
  fi
  step "$what: the end"
  within "$limit" ended || fail "$what: the dialog did not close"
  status=$(cat "$what.status")
  wait "$runner"
  runner=
}

session pick
[ "$status" -eq 0 ] || fail "OK ended with exit $status"
compare -metric AE pick.png set.png null: 2> /dev/null || fail "OK's output differs from --set's"
session escape
[ "$status" -eq 1 ] || fail "Escape ended with exit $status"
[ ! -e escape.png ] || fail "Escape wrote a file"
clean_logs > /dev/null || fail "a sanitizer report: $(clean_logs)"
step passed

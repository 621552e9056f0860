#!/usr/bin/env bash
# The first road through the real program in a real X server: tap the empty
# map, choose the second map in the list, wait for it to draw, zoom to a
# dragged rectangle, pan, fit the whole map again, zoom in with a tap, and
# leave. Then once more enlarged (QT_SCALE_FACTOR=2, as on a desktop monitor):
# open the map and tap-zoom at the doubled place, which must show the very
# view of the first run, pixel for pixel doubled. Each step is checked on
# screenshots of the window. Skipped (exit 77) only when no X server starts.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source_dir=${ORVANE_SOURCE_DIR:-$here}
bin=${ORVANE_BIN:-$here/build/bin/orvane}
tool=${ORVANETOOL:-$(dirname "$bin")/orvanetool}

for program in Xvfb xdotool import python3; do
  command -v "$program" >/dev/null || { echo "FAIL: $program is missing (scripts/orvane test installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/orvane e2e.XXXXXX") # a blank in the path on purpose
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ -n "${ORVANE_E2E_KEEP:-}" ]; then echo "screenshots kept in $work/shots"; else rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "(screenshots of the run: $work/shots, kept)"
  trap - EXIT
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  exit 1
}

# waits until "$@" succeeds, polling every 0.1 s, for at most $timeout seconds
wait_for() {
  local timeout=$1; shift
  local deadline=$((SECONDS + timeout))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# --- an X server on a free display -------------------------------------------
# Xvfb picks a free display itself and writes its number to descriptor 3, so
# that tests running side by side never share a server.
display=
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
has_display() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
if wait_for 15 has_display && [ -s "$work/display" ]; then
  display=":$(tr -dc 0-9 <"$work/display")"
  wait_for 10 xdpyinfo -display "$display" >/dev/null 2>&1 || display=
fi
if [ -z "$display" ]; then
  echo "SKIP: no X server could be started (Xvfb said: $(tail -n 2 "$work/xvfb.log" 2>/dev/null))"
  exit 77
fi
export DISPLAY=$display

# --- a device root with the pictures and two maps ----------------------------
root="$work/device root"
res="$root/diska/.system/QTDownLoad/orvane/res"
maps="$root/diska/MyPrograms"
mkdir -p "$res" "$maps" "$work/shots"
cp "$source_dir/res/menubar.png" "$source_dir/res/sp.png" "$res/"
"$tool" sample --out "$maps/first.mapdata"
"$tool" sample --out "$maps/second.mapdata"

# In a sanitizer build the program's exit status counts its leaks; the X
# platform's D-Bus library keeps one allocation to the end, which is not ours.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"

windows() { xdotool search --onlyvisible --class orvane 2>/dev/null || true; }
one_window() { [ "$(windows | wc -l)" -eq 1 ]; }
two_windows() { [ "$(windows | wc -l)" -eq 2 ]; }

# start_app SCALE: the program, its window shown SCALE times enlarged.
scale=1
start_app() {
  scale=$1
  (cd "$work" && LSAN_OPTIONS="suppressions=lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    ORVANE_ROOT="$root" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" exec "$bin") >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for 20 one_window || fail "the main window did not appear ($(cat "$work/app.log"))"
  win=$(windows)
}

# --- screenshots and their checks --------------------------------------------
shot() { import -window "$win" -depth 8 "$work/shots/$1.ppm"; }

# python3 check.py KIND A [B]: compares or inspects screenshots (P6 PPM).
cat >"$work/check.py" <<'EOF'
import sys

def load(path):
    data = open(path, 'rb').read()
    parts, pos = [], 0
    while len(parts) < 4:  # magic, width, height, maxval
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        parts.append(data[start:pos])
    w, h, maxval = int(parts[1]), int(parts[2]), int(parts[3])
    if maxval > 255:  # two bytes a sample: keep the high ones
        data = data[pos + 1:pos + 1 + 6 * w * h][0::2]
        return w, h, data
    return w, h, data[pos + 1:pos + 1 + 3 * w * h]

def scale(image):  # 1, or 2 for a window shown enlarged
    return image[0] // 240

def rows(image, top, bottom):  # window rows top..bottom-1, in the window's own pixels
    w, h, px = image
    s = scale(image)
    return px[3 * w * top * s:3 * w * bottom * s]

def pixel(image, x, y):
    w, h, px = image
    i = 3 * (w * y + x)
    return px[i:i + 3]

kind, a = sys.argv[1], load(sys.argv[2])
b = load(sys.argv[3]) if len(sys.argv) > 3 and kind != 'size' else None
if kind == 'size':           # 240x320, times the scale factor given
    s = int(sys.argv[3])
    sys.exit(0 if a[:2] == (240 * s, 320 * s) else 1)
if kind == 'map-differs':    # the map area differs
    sys.exit(0 if rows(a, 0, 294) != rows(b, 0, 294) else 1)
if kind == 'map-same':
    sys.exit(0 if rows(a, 0, 294) == rows(b, 0, 294) else 1)
if kind == 'bar-differs':    # the tool bar differs
    sys.exit(0 if rows(a, 294, 320) != rows(b, 294, 320) else 1)
if kind == 'same':
    sys.exit(0 if a[2] == b[2] else 1)
if kind == 'colourful':      # a drawn map: many colours in the map area
    px = rows(a, 0, 294)
    colours = {px[i:i + 3] for i in range(0, len(px), 3)}
    sys.exit(0 if len(colours) >= 4 else 1)
if kind == 'loading':        # the red loading bar at (10, 134)
    s = scale(a)
    sys.exit(0 if pixel(a, 15 * s, 140 * s) in (b'\xff\x00\x00', b'\x00\x00\xff') else 1)
if kind == 'doubled':        # B's map area is A's (at scale 1) with every pixel doubled
    for y in range(294):
        for x in range(240):
            p = pixel(a, x, y)
            if any(pixel(b, 2 * x + dx, 2 * y + dy) != p for dx in (0, 1) for dy in (0, 1)):
                sys.exit(1)
    sys.exit(0)
sys.exit(2)
EOF
# check KIND SHOT [SHOT]: SHOT names a screenshot taken with shot().
check() {
  local kind=$1 s paths=()
  shift
  for s in "$@"; do paths+=("$work/shots/$s.ppm"); done
  python3 "$work/check.py" "$kind" "${paths[@]}"
}
check_size() { python3 "$work/check.py" size "$work/shots/$1.ppm" "$scale"; }

# Takes screenshots until two in a row are equal, then keeps the last as $1.
settled() {
  local name=$1 n=0
  shot "$name.prev"
  while :; do
    sleep 0.2
    shot "$name"
    check same "$name.prev" "$name" && return 0
    mv "$work/shots/$name.ppm" "$work/shots/$name.prev.ppm"
    n=$((n + 1))
    [ $n -lt 100 ] || fail "the window never settled for $name"
  done
}

# Positions are the window's own pixels (240x320): what the stylus would
# touch. They are scaled to the screen's pixels here.
tap_in() { xdotool mousemove --window "$1" $(($2 * scale)) $(($3 * scale)) click 1; }
tap() { tap_in "$win" "$1" "$2"; }
drag() { # drag X1 Y1 X2 Y2, in steps
  local x1=$1 y1=$2 x2=$3 y2=$4 i
  xdotool mousemove --window "$win" $((x1 * scale)) $((y1 * scale)) mousedown 1
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$win" $(((x1 + (x2 - x1) * i / 6) * scale)) $(((y1 + (y2 - y1) * i / 6) * scale))
    sleep 0.05
  done
  xdotool mouseup 1
}

# open_second_map SUFFIX: tap the empty map, choose the second map in the
# list, wait until it is drawn; screenshots start$SUFFIX and opened$SUFFIX.
open_second_map() {
  local suffix=$1
  settled "start$suffix"
  check_size "start$suffix" || fail "the window is not 240x320 times $scale"
  tap 120 150
  wait_for 10 two_windows || fail "tapping the empty map did not open the map list"
  local dialog
  dialog=$(windows | grep -vx "$win")
  # The list starts 30 pixels down; row 1 (the second map) lies 27 pixels into
  # it for any row height from 14 to 27 pixels. OK is the left half of the
  # bottom row.
  tap_in "$dialog" 96 59
  tap_in "$dialog" 48 241
  wait_for 10 one_window || fail "OK did not close the map list"
  # The loading screen first, then the map.
  loaded() { shot now && check map-differs now "start$suffix" && ! check loading now; }
  wait_for 20 loaded || fail "the map did not finish loading"
  settled "opened$suffix"
  check map-differs "opened$suffix" "start$suffix" || fail "the help picture is still shown after opening a map"
  check colourful "opened$suffix" || fail "no map was drawn"
  ! check loading "opened$suffix" || fail "the loading screen stayed up"
}

# leave: the last menu entry ends the program with status 0.
leave() {
  tap 30 308
  wait_for 10 two_windows || fail "the menu button did not open the menu"
  xdotool key Up Return # the last entry, from no entry chosen
  ended() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_for 20 ended || fail "the exit entry did not end the program"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($(cat "$work/app.log"))"
}

start_app 1

# 1. and 2. Open the second map.
open_second_map ""

# 3. Zoom in to a dragged rectangle.
tap 80 308
settled zoomtool
check bar-differs zoomtool opened || fail "the zoom-in button was not framed"
drag 60 60 180 200
settled zoomed
check map-differs zoomed zoomtool || fail "the zoom rectangle did not change the view"

# 4. Pan.
tap 140 308
settled pantool
check bar-differs pantool zoomtool || fail "the frame did not move to the pan button"
drag 160 150 80 100
settled panned
check map-differs panned pantool || fail "panning did not move the map"

# 5. Whole map: the view the map opened with.
tap 170 308
settled whole
check bar-differs whole pantool || fail "the frame did not move to the whole-map button"
check map-differs whole panned || fail "the whole-map button did not change the view"
check map-same whole opened || fail "the whole-map view differs from the view the map opened with"

# 6. A tap with the zoom-in tool zooms in around the tapped point.
tap 80 308
tap 60 80
settled tapzoom
check map-differs tapzoom whole || fail "the tap did not zoom in"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own ($(cat "$work/app.log"))"

# 7. The last menu entry ends the program.
leave

# 8. Enlarged twice: the same map, the same tap, the same view, each pixel
# doubled; a tap that landed elsewhere would zoom around another point.
start_app 2
open_second_map 2x
check doubled opened opened2x || fail "the enlarged window does not show the map the plain one showed"
tap 80 308
tap 60 80
settled tapzoom2x
check doubled tapzoom tapzoom2x || fail "the enlarged tap did not zoom where the plain tap did"
leave
echo "e2e window: 1 passed, 0 failed"

#!/usr/bin/env bash
# The first road through the real program in a real X server: tap the empty
# map, choose the second map in the list, wait for it to draw, zoom to a
# dragged rectangle, pan, and fit the whole map again. Each step is checked on
# screenshots of the window. Skipped (exit 77) only when no X server starts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e-common.sh"

start_x_server

# --- a device root with the pictures and two maps ----------------------------
root="$work/device root"
device_root "$root"
"$tool" sample --out "$maps/first.mapdata"
"$tool" sample --out "$maps/second.mapdata"

start_app "$root"

settled start
check size start || fail "the window is not 240x320"

# 1. Tap the empty map: the map list comes up over the window.
tap 120 150
wait_for 10 two_windows || fail "tapping the empty map did not open the map list"
dialog=$(other_window)
# The list starts 30 pixels down; row 1 (the second map) lies 27 pixels into
# it for any row height from 14 to 27 pixels. OK is the left half of the
# bottom row.
xdotool mousemove --window "$dialog" 96 59 click 1
xdotool mousemove --window "$dialog" 48 241 click 1
wait_for 10 one_window || fail "OK did not close the map list"

# 2. The map loads and draws: first the loading screen, then the map.
loaded() { shot now && check map-differs now start && ! check loading now; }
wait_for 20 loaded || fail "the map did not finish loading"
settled opened
check map-differs opened start || fail "the help picture is still shown after opening a map"
check colourful opened || fail "no map was drawn"
! check loading opened || fail "the loading screen stayed up"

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

kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own ($(cat "$work/app.log"))"

# 6. The last menu entry ends the program.
exit_through_menu
echo "e2e window: 1 passed, 0 failed"

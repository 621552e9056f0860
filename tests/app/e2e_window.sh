#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first road through the real program in a real X server: tap the empty
# map, choose the second map in the list, wait for it to draw, zoom to a
# dragged rectangle, pan, fit the whole map again, zoom in with a tap, and
# leave. Then once more enlarged (QT_SCALE_FACTOR=2, as on a desktop monitor):
# open the map and tap-zoom at the doubled place, which must show the very
# view of the first run, pixel for pixel doubled. Each step is checked on
# screenshots of the window. Skipped (exit 77) only when no X server starts.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e-common.sh"

start_x_server

# --- a device root with the pictures and two maps ----------------------------
device_root
"$tool" sample --out "$maps/first.mapdata"
"$tool" sample --out "$maps/second.mapdata"

# open_second_map SUFFIX: tap the empty map, choose the second map in the
# list, wait until it is drawn; screenshots start$SUFFIX and opened$SUFFIX.
open_second_map() {
  local suffix=$1
  settled "start$suffix"
  check_size "start$suffix" || fail "the window is not 240x320 times $scale"
  tap 120 150
  wait_for 10 two_windows || fail "tapping the empty map did not open the map list"
  local dialog
  dialog=$(other_window)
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

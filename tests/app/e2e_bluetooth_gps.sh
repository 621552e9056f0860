#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The road of a position through the real program in a real X server, on a
# device root with the demo's simulated receiver: open a map, press the
# Bluetooth button, wait through the box, choose "Demo GPS"; the status panel
# and the marker appear and the marker moves; in follow mode record a track
# for a few seconds, show it on the map, and leave through the exit entry,
# which stops the receiver. Each step is checked on screenshots. The
# Bluetooth waits run at 1/20. Skipped (exit 77) only when no X server starts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e-common.sh"

start_x_server

# --- the demo device root: pictures, a map, the simulated receiver -----------
device_root
"$tool" sample --out "$maps/sample.mapdata" # Haidian, Beijing: the track runs inside it
"$source_dir/scripts/demo-bluetooth/install" "$root" "$root/stand-in-path"
export PATH="$root/stand-in-path:$PATH"
for program in insmod ps start-stop-daemon; do
  [ "$(command -v "$program")" = "$root/stand-in-path/$program" ] || fail "the $program stand-in is not first on PATH"
done
tools="$root/diska/.system/QTDownLoad/orvane/bluez"
calls="$work/tool calls.log"

# The receiver goes with the test, however it ends.
stop_receiver() {
  local entry
  for entry in "$root/demo-processes"/*.pid; do
    [ -f "$entry" ] && ORVANE_ROOT="$root" "$tools/etc/init.d/killpid" "$(cat "$entry")"
  done
  return 0
}
e2e_cleanup_hook() { stop_receiver; }

start_app 1 ORVANE_TIME_SCALE=0.05 ORVANE_TOOL_LOG="$calls"
settled start

# 1. Open the map.
tap 120 150
wait_for 10 two_windows || fail "tapping the empty map did not open the map list"
choose_first_row "$(other_window)"
wait_for 10 one_window || fail "OK did not close the map list"
loaded() { shot now && check map-differs now start && ! check loading now; }
wait_for 20 loaded || fail "the map did not finish loading"
settled opened
! check panel opened || fail "the status panel is shown before any position"
! check marker opened >/dev/null || fail "marker colours on the map before any position"

# 2. The Bluetooth button: the wait box, then the device list.
tap 200 308
wait_for 10 two_windows || fail "the Bluetooth button showed no wait box"
shot waitbox
wait_for 20 one_window || fail "the wait box did not close by itself"
wait_for 10 two_windows || fail "no device list came up after the scan"
grep -qF "/bin/hcitool	scan" "$calls" || fail "no scan was made ($(cat "$calls"))"
choose_first_row "$(other_window)"
wait_for 10 one_window || fail "OK did not close the device list"
rfcomm_started() { grep -qF "/bin/rfcomm	connect	$root/dev/rfcomm0	00:0B:0D:88:A1:5C" "$calls"; }
wait_for 10 rfcomm_started || fail "rfcomm was not started for Demo GPS ($(cat "$calls"))"

# 3. Positions arrive: the status panel and the marker, centred in the view.
positioned() { shot now && check panel now && check marker now >/dev/null; }
wait_for 30 positioned || fail "no status panel and marker appeared ($(cat "$work/app.log"))"
shot positioned
read -r mx my _ < <(check marker positioned)
[ "$mx" -ge 100 ] && [ "$mx" -le 140 ] && [ "$my" -ge 125 ] && [ "$my" -le 170 ] ||
  fail "the marker is at $mx,$my, not in the middle of the view"

# Zoom in around the marker (three taps of the zoom-in tool, x2 each), so
# that the receiver's 15 m a second become a few pixels.
tap 80 308
for _ in 1 2 3; do
  shot now
  read -r mx my _ < <(check marker now) || fail "the marker left the view while zooming"
  tap "$mx" "$my"
  sleep 0.5
done

# 4. The marker moves.
shot moving1
read -r x1 y1 _ < <(check marker moving1) || fail "no marker after zooming in"
sleep 3
shot moving2
read -r x2 y2 _ < <(check marker moving2) || fail "the marker went away"
moved=$(( (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) ))
[ "$moved" -ge 9 ] || fail "the marker did not move in 3 s ($x1,$y1 -> $x2,$y2)"

# 5. Follow mode keeps the position in view from here on.
menu_entry 3 # Track..
wait_for 10 two_windows || fail "follow mode said nothing"
xdotool key Return
wait_for 10 one_window || fail "the Began to follow box did not close"

# 6. Record a few seconds of track, then stop ("Record Success").
menu_entry 5 # TrackRecord
wait_for 10 one_window || fail "the menu stayed open"
sleep 1
one_window || fail "starting a recording showed a box"
sleep 4
menu_entry 6 # Record (stop)
wait_for 10 two_windows || fail "stopping the recording showed no box"
xdotool key Return
wait_for 10 one_window || fail "the Record Success box did not close"
track=$(ls "$maps"/*.txt 2>/dev/null | head -n 1)
[ -n "$track" ] || fail "no track file in $maps"
lines=$(grep -cE '^[0-9.]+,[0-9]{6},[0-9]+,[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+$' "$track" || true)
[ "$lines" -ge 3 ] || fail "the track holds $lines position lines ($(cat "$track"))"

# 7. Show the track: its points are drawn as red squares over the map.
shot before-track
[ "$(check track-squares before-track)" -eq 0 ] || fail "red squares on the map before the track is shown"
menu_entry 7 # TrackInterval
wait_for 10 two_windows || fail "the track list did not come up"
dialog=$(other_window)
[ "$(window_size "$dialog")" = 192x256 ] || fail "TrackInterval showed a window of $(window_size "$dialog"), not the track list"
choose_first_row "$dialog"
wait_for 10 one_window || fail "OK did not close the track list"
# Where the list was, the window first shows what it held before; the next
# position's repaint draws the map with the track.
track_drawn() { shot track && [ "$(check track-squares track)" -ge 2 ]; }
wait_for 10 track_drawn || fail "the track's points are not drawn ($(check track-squares track) squares)"

# 8. The exit entry ends the program and stops the receiver.
kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own ($(cat "$work/app.log"))"
receiver=$(cat "$root/demo-processes"/*.pid)
leave
gone() { [ ! -e "/proc/$receiver" ]; }
wait_for 10 gone || fail "the exit did not stop the receiver (process $receiver)"
[ ! -e "$root/dev/rfcomm0" ] || fail "the receiver's device link stayed"
echo "e2e bluetooth gps: 1 passed, 0 failed"

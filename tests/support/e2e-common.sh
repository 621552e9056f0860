# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the end-to-end tests (sourced by tests/*/e2e_*.sh): a work
# folder with a blank in its path, an X server of its own, the real program
# started on the device root $root, screenshots of its window and their checks
# (e2e_check.py), taps and drags in the window's own pixels. A test that
# cannot get an X server exits 77.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source_dir=${ORVANE_SOURCE_DIR:-$here}
bin=${ORVANE_BIN:-$here/build/bin/orvane}
tool=${ORVANETOOL:-$(dirname "$bin")/orvanetool}
checker="$source_dir/tests/support/e2e_check.py"

for program in Xvfb xdotool import python3; do
  command -v "$program" >/dev/null || { echo "FAIL: $program is missing (scripts/orvane test installs it)"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/orvane e2e.XXXXXX") # a blank in the path on purpose
mkdir -p "$work/shots"
root="$work/device root"
xvfb_pid=
app_pid=
# extra clean-up of a test, run before the program and the server are stopped
e2e_cleanup_hook() { :; }

stop_all() {
  e2e_cleanup_hook || true
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
cleanup() {
  stop_all
  wait 2>/dev/null || true
  if [ -n "${ORVANE_E2E_KEEP:-}" ]; then echo "screenshots kept in $work/shots"; else rm -rf "$work"; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "(screenshots of the run: $work/shots, kept)"
  trap - EXIT
  stop_all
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

# An X server on a free display: Xvfb picks a free display itself and writes
# its number to descriptor 3, so that tests running side by side never share
# a server. -noreset: by default the server resets itself whenever its last
# client leaves (after the readiness probe, and between two program runs),
# and a program connecting during that reset on a loaded machine is refused.
start_x_server() {
  local display=
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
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
}

# device_root: $root with the program's pictures and an empty map folder ($maps).
device_root() {
  maps="$root/diska/MyPrograms"
  mkdir -p "$root/diska/.system/QTDownLoad/orvane/res" "$maps"
  cp "$source_dir/res/menubar.png" "$source_dir/res/sp.png" "$root/diska/.system/QTDownLoad/orvane/res/"
}

windows() { xdotool search --onlyvisible --class orvane 2>/dev/null || true; }
one_window() { [ "$(windows | wc -l)" -eq 1 ]; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
# one_window_or CHECK: a window is shown, or CHECK holds (the wait is over)
one_window_or() { one_window || "$@"; }
# whether the X server still runs, and its last words
x_server_state() {
  if kill -0 "$xvfb_pid" 2>/dev/null; then printf 'the X server %s runs' "$DISPLAY"
  else printf 'the X server %s has ended: %s' "$DISPLAY" "$(tail -n 3 "$work/xvfb.log" 2>/dev/null | tr '\n' ' ')"; fi
}
two_windows() { [ "$(windows | wc -l)" -eq 2 ]; }
# the window that is not the main window, while two are shown
other_window() { windows | grep -vx "$win"; }

# start_app SCALE [VARIABLE=VALUE...]: the program on $root, its window shown
# SCALE times enlarged, its output in $work/app.log; waits for its window ($win).
scale=1
start_app() {
  scale=$1; shift
  # In a sanitizer build the program's exit status counts its leaks; the X
  # platform's D-Bus library keeps one allocation to the end, which is not ours.
  printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
  local attempt
  for attempt in 1 2; do
    (cd "$work" && exec env LSAN_OPTIONS="suppressions=lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
      ORVANE_ROOT="$root" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$@" "$bin") >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for 20 one_window_or app_ended || true
    # Refused by a running X server (seen once, on a loaded machine): the
    # program is not at fault, and a second start tells whether it persists.
    one_window || ! app_ended || ! kill -0 "$xvfb_pid" 2>/dev/null ||
      ! grep -q 'could not connect to display' "$work/app.log" || { sleep 1; continue; }
    break
  done
  one_window || fail "the main window did not appear ($(cat "$work/app.log"); $(x_server_state))"
  win=$(windows)
}

shot() { import -window "$win" -depth 8 "$work/shots/$1.ppm"; }

# check KIND SHOT [SHOT]: SHOT names a screenshot taken with shot(); the
# kinds are those of e2e_check.py. Prints what the kind measures, if anything.
check() {
  local kind=$1 s paths=()
  shift
  for s in "$@"; do paths+=("$work/shots/$s.ppm"); done
  python3 "$checker" "$kind" "${paths[@]}"
}
check_size() { python3 "$checker" size "$work/shots/$1.ppm" "$scale"; }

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

# The list dialogs (192x256): a tap on the first row of the list, then on OK.
# The list starts 30 pixels down; 9 pixels into it lies the first row for any
# row height from 10 pixels. OK is the left part of the bottom row.
choose_first_row() {
  tap_in "$1" 96 39
  tap_in "$1" 32 241
}

# The command menu: opened by the menu button, entry N (from 1, separators not
# counted) chosen with the keys. The menu takes the keyboard a moment after it
# shows (longer in a sanitizer build); keys sent before would be lost.
menu_entry() {
  local n=$1 i keys=()
  tap 30 308
  wait_for 10 two_windows || fail "the menu button did not open the menu"
  sleep 0.5
  for ((i = 0; i < n; i++)); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
}

# The size of a window, in the window's own pixels ("192x256").
window_size() {
  local w h
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  echo "$((WIDTH / scale))x$((HEIGHT / scale))"
}

# leave: the last menu entry ends the program with status 0.
leave() {
  tap 30 308
  wait_for 10 two_windows || fail "the menu button did not open the menu"
  xdotool key Up Return # the last entry, from no entry chosen
  wait_for 20 app_ended || fail "the exit entry did not end the program"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($(cat "$work/app.log"))"
}

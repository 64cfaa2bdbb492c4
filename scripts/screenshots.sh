#!/bin/sh
# Takes the pictures of docs/screenshots/ that the README shows, on a private
# X server (Xvfb, 1600x1000x24) with a window manager (openbox: windows and
# popups with their frames and title bars, as on a desktop), a private HOME
# and a copy of the build's application folder:
#   home.png, devicepage.png, firmware.png, image.png, series.png, about.png,
#   settings.png, tools.png, menu_narrow.png, keys_not_read.png
#   devicepage_narrow.png, devicepage_zoom200.png, home_zoom200.png,
#   menu_zoom200.png, devicepage_1024_zoom150.png, tabs_long_1024_zoom200.png,
#   picker_1024_zoom200.png, home_long_1024_zoom200.png,
#   tabs_ampersand_1024_zoom200.png, home_opened_1366_zoom200.png
#                    - Tolvane's main window, driven by a test-built driver
#                      against the scanner simulator (a wireless dongle and
#                      a Larkspur text scanner with a camera through the fake
#                      hidapi library) with clicks on the program's own
#                      buttons and tabs; tools.png lists the shipped tools;
#                      image.png shows the
#                      image window after one AUTO PHOTO capture of a QR Code
#                      (drawn by zint through python3); keys_not_read.png
#                      shows, from another start of the driver, the
#                      dongle's custom keys page after a read that the
#                      dongle acknowledged without the keys' value
#                      ("Not read"),
#                      with key 1's type set by the user (the one marked
#                      row) and the setting-code pane's note naming the
#                      keys the code leaves out; the last five
#                      show the device page in a window asked for 782
#                      pixels and at 200 % zoom, the home page at 200 %,
#                      the menu opened under its "more" button at 200 %
#                      in a window the X server made narrower than its
#                      minimum (with the window manager ended: openbox,
#                      like most, keeps a window at its minimum size; no
#                      or a tiling window manager does not), and, taken
#                      last on a second X server of 1024x768 with openbox,
#                      the camera scanner's page (a long title) at 150 %
#                      read from config.ini in the window a first start
#                      gives there; then, on that screen at 200 % in
#                      Russian, the tab of a scanner whose long name the
#                      catalogue does not know beside another tab, that
#                      page's character picker, and the home page with
#                      that name among the devices and recent products;
#                      then, there at 200 % in English, the tabs of two
#                      scanners with an "&" in their names, one whole and
#                      one cut, each drawing its "&";
#                      last, on a third X server of 1366x768 with openbox
#                      at 200 % in Russian, the home page right after an
#                      offline Heron H50 page was opened from the catalogue
#                      and left (the product just opened first among the
#                      recent ones, the dongle's and the long-named
#                      scanner's behind it)
#   brantel.png, coroway.png - the two tools' main windows; Coroway with
#                      the first entry of its manual opened (its codes
#                      drawn by zint)
# Needs a build (./scripts/build.sh). Every process it starts is ended by pid.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-build}
OUT=${OUT:-$ROOT/docs/screenshots}
DRIVER=$BUILD_DIR/tests/navigation/nav_screenshot_driver
FAKEHID=$(sed -n 's/^TOLVANE_FAKEHID_DIR:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
for f in "$DRIVER" "$BUILD_DIR/app/Tolvane" "$FAKEHID/libhidapi-hidraw.so.0"; do
  [ -e "$f" ] || { echo "missing $f: build first (./scripts/build.sh)" >&2; exit 1; }
done
for p in Xvfb import xdotool openbox xprop; do
  command -v "$p" >/dev/null 2>&1 || { echo "missing $p: run ./scripts/install-deps.sh" >&2; exit 1; }
done

WORK=$(mktemp -d)
XPID=""
WMPID=""
TOOLPID=""
cleanup() {
  [ -n "$TOOLPID" ] && kill "$TOOLPID" 2>/dev/null || true
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# An X server of the given screen size (WxH) on a display number no other X
# server holds, and the window manager on it with its stock configuration;
# it manages the screen once it has set the root window's
# _NET_SUPPORTING_WM_CHECK.
start_screen() {
  n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "$1x24" -nolisten tcp >"$WORK/xvfb$n.log" 2>&1 &
  XPID=$!
  # Qt's xcb platform without OpenGL: the windows need none, and a
  # machine's GL drivers change nothing in the pictures.
  export DISPLAY=":$n" QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none
  i=0
  until xdpyinfo >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
  done
  openbox --sm-disable >"$WORK/openbox$n.log" 2>&1 &
  WMPID=$!
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "openbox did not start" >&2; cat "$WORK/openbox$n.log" >&2; exit 1; }
    sleep 0.1
  done
}

# Ends the window manager (when it still runs) and the X server, by pid.
stop_screen() {
  if [ -n "$WMPID" ]; then
    kill "$WMPID" 2>/dev/null || true
    wait "$WMPID" 2>/dev/null || true
    WMPID=""
  fi
  kill "$XPID" 2>/dev/null || true
  wait "$XPID" 2>/dev/null || true
  XPID=""
}

mkdir -p "$WORK/home" "$WORK/app" "$WORK/serial-links" "$OUT"
cp -a "$BUILD_DIR/app/." "$WORK/app/"
rm -rf "$WORK/app/config" "$WORK/app/logs" "$WORK/app/tempImage"
export HOME="$WORK/home" XDG_CACHE_HOME="$WORK/home/.cache"
# The serial scan of every program started here lists only this (empty)
# folder of links: no serial port of the machine is probed.
export TOLVANE_SERIAL_LINKS="$WORK/serial-links"

start_screen 1600x1000

# Tolvane's pages, popups and menu.
TOLVANE_SOURCE_DIR="$ROOT" TOLVANE_APP_DIR="$WORK/app" LD_LIBRARY_PATH="$FAKEHID" "$DRIVER" "$OUT"
# The dongle's custom keys page after a read that told no keys.
TOLVANE_SOURCE_DIR="$ROOT" TOLVANE_APP_DIR="$WORK/app" LD_LIBRARY_PATH="$FAKEHID" "$DRIVER" "$OUT" keys_not_read

# A tool's main window: started from the program folder copy, pictured once
# its window is mapped (after the optional third argument, a function run
# with the window's id), then ended.
tool() {
  name=$1 title=$2 act=${3:-}
  (cd "$WORK/app/program" && exec "./$name") >"$WORK/$name.log" 2>&1 &
  TOOLPID=$!
  i=0
  until xdotool search --onlyvisible --pid "$TOOLPID" >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 100 ] || { echo "$name showed no window" >&2; break; }
    sleep 0.1
  done
  sleep 1.5
  if [ -n "$act" ]; then
    "$act" "$(xdotool search --onlyvisible --pid "$TOOLPID" | head -n 1)"
  fi
  import -window root "$OUT/$title.png"
  echo "wrote $OUT/$title.png"
  kill "$TOOLPID" 2>/dev/null || true
  wait "$TOOLPID" 2>/dev/null || true
  TOOLPID=""
}
# The tools read Tolvane's config.ini: English, as the pictures above.
mkdir -p "$WORK/app/config"
printf '[Language]:[en]\n' >"$WORK/app/config/config.ini"
# Coroway's first entry: a click on the tree's first row (in the window's
# own coordinates, below the window manager's title bar) gives it the
# keyboard, whose arrows open the first group and its first section and
# Return shows the first entry's cards (zint draws each code once).
coroway_open() {
  xdotool mousemove --window "$1" 80 32 click 1
  sleep 0.3
  xdotool key Right Down Right Down Return
  sleep 3
}
tool Brantel brantel
tool Coroway coroway coroway_open

# The menu of a window narrower than its minimum, without a window manager.
kill "$WMPID" 2>/dev/null || true
wait "$WMPID" 2>/dev/null || true
WMPID=""
# The root window no longer names a window manager's window.
xprop -root -remove _NET_SUPPORTING_WM_CHECK
TOLVANE_SOURCE_DIR="$ROOT" TOLVANE_APP_DIR="$WORK/app" LD_LIBRARY_PATH="$FAKEHID" "$DRIVER" "$OUT" menu_zoom200
stop_screen

# The device page on a small screen, under the window manager.
start_screen 1024x768
TOLVANE_SOURCE_DIR="$ROOT" TOLVANE_APP_DIR="$WORK/app" LD_LIBRARY_PATH="$FAKEHID" "$DRIVER" "$OUT" devicepage_small
TOLVANE_SOURCE_DIR="$ROOT" TOLVANE_APP_DIR="$WORK/app" LD_LIBRARY_PATH="$FAKEHID" "$DRIVER" "$OUT" small_zoom200
TOLVANE_SOURCE_DIR="$ROOT" TOLVANE_APP_DIR="$WORK/app" LD_LIBRARY_PATH="$FAKEHID" "$DRIVER" "$OUT" tabs_ampersand_zoom200
stop_screen

# The home page with a product just opened, on a laptop's screen.
start_screen 1366x768
TOLVANE_SOURCE_DIR="$ROOT" TOLVANE_APP_DIR="$WORK/app" LD_LIBRARY_PATH="$FAKEHID" "$DRIVER" "$OUT" home_opened_zoom200
stop_screen

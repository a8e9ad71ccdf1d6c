#!/bin/sh
# Makes the README's screenshot of a flight (docs/preview/fly.png) from a
# build, on an Xvfb display of its own:
#
#   docs/make-fly-screenshot.sh [BUILD_DIR]      (default: build)
#
# The panel of the four modules flown with --fly over the built-in field:
# the lever's knob is dragged from the upper right all the way out, as a
# pilot would, and after five seconds at 1 in 7 the variometer shows the
# sink. Needs xvfb, xdotool, x11-apps (xwd) and imagemagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
export WINEDEBUG=-all GAUGE_PREVIEW_EXE=$build/preview/gauge_preview.exe
log=$(mktemp)
displayfd=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$displayfd" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -f "$log" "$displayfd"' EXIT
while [ ! -s "$displayfd" ]; do sleep 0.2; done
export DISPLAY=":$(cat "$displayfd")"

"$here/../preview/gauge-preview" --panel "$build/modules" --window --fly >"$log" &
preview=$!
window=""
while [ -z "$window" ]; do sleep 0.5; window=$(xdotool search --name '^gauge-preview: panel$' || true); done
sleep 1
# The lever's box starts at (1009, 73) on the panel; its knob at the upper
# right, dragged left past the box's edge: fully out.
xdotool mousemove --window "$window" 1139 143 mousedown 1
for x in 1100 1050 1000 950; do sleep 0.1; xdotool mousemove --window "$window" $x 160; done
xdotool mouseup 1
sleep 5  # the variometer's 54 readings, and then some
xwd -id "$window" -silent | /usr/bin/convert xwd:- "png:$here/preview/fly.png.part"
mv "$here/preview/fly.png.part" "$here/preview/fly.png"
xdotool windowfocus "$window" key --window "$window" Escape
wait $preview
cat "$log"

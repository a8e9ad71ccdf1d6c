# Sourced by the screenshot scripts: a live window of the preview on an Xvfb
# display of its own. Needs xvfb, xdotool, x11-apps (xwd) and imagemagick.
#
#   . "$here/window-session.sh"            # sets build, starts the display
#   open_window --panel "$build/modules" --window ...   # sets $window
#   snapshot NAME                          # docs/preview/NAME.png; closes it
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

# Starts the preview with the arguments and waits for its panel window.
open_window() {
  "$here/../preview/gauge-preview" "$@" >"$log" &
  preview=$!
  window=""
  while [ -z "$window" ]; do
    sleep 0.5
    window=$(xdotool search --name '^gauge-preview: panel$' || true)
  done
  sleep 1
}

# Writes the window's picture as docs/preview/NAME.png, then closes it.
snapshot() {
  xwd -id "$window" -silent | /usr/bin/convert xwd:- "png:$here/preview/$1.png.part"
  mv "$here/preview/$1.png.part" "$here/preview/$1.png"
  xdotool windowfocus "$window" key --window "$window" Escape
  wait $preview
  cat "$log"
}

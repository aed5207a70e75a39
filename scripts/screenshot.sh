#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the real window: starts
# bmplab on a virtual display with a generated picture, presses "邊緣偵測"
# (edge detection) and saves the window as the screen shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build run shot

build=build-run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBMPLAB_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target bmplab

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A picture of the pane's size: a sky, a sun, hills and a house.
convert -size 320x240 gradient:'#3b82c4'-'#bfe3f5' \
  -fill '#ffd23f' -draw 'circle 250,60 250,28' \
  -fill '#2e8b57' -draw 'ellipse 90,250 170,90 180,360' \
  -fill '#3f9e63' -draw 'ellipse 270,260 140,70 180,360' \
  -fill '#c0504d' -draw 'rectangle 150,150 230,215' \
  -fill '#7a3b2e' -draw 'polygon 140,152 190,110 240,152' \
  -fill '#f6e7b0' -draw 'rectangle 165,170 185,190' -draw 'rectangle 200,180 218,215' \
  -type TrueColor "BMP3:$work/landscape.bmp"

# Inside the virtual display: start the window with the picture, press the
# button at its place in the window, let it paint, save the window.
cat > "$work/shoot.sh" <<'SHOOT'
set -euo pipefail
bmplab=$1 picture=$2 shot=$3
"$bmplab" "$picture" &
pid=$!
window=$(xdotool search --sync --classname bmplab | head -n 1)
sleep 1
xdotool mousemove --window "$window" 269 260 click 1   # 邊緣偵測 at 232, 248, 75 x 25
sleep 1
xdotool mousemove --window "$window" 600 340           # off the panes and buttons
sleep 0.5
import -window "$window" "$shot"
kill "$pid"
wait "$pid" || true
SHOOT
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/shoot.sh" "$build/app/bmplab" "$work/landscape.bmp" docs/screenshot.png
echo "screenshot: docs/screenshot.png"

#!/usr/bin/env bash
# Renders the icon's PNG sizes from data/icons/bmplab.svg (rsvg-convert,
# installed when missing). The PNGs are committed, so building needs no
# renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v rsvg-convert >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends librsvg2-bin
fi

for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" data/icons/bmplab.svg -o "data/icons/bmplab-$size.png"
done

#!/usr/bin/env bash
# A phone camera's photo, by hand (minutes, gigabytes; not part of the test
# suite): a 16320 x 12240 JPEG (200 megapixels) goes through every operation
# of bmplab-cli, and each result must be byte for byte the result of the same
# operation on the photo's decoded 24-bit BMP. Prints each operation's time
# and peak memory.
# Usage: scripts/check-large-photo.sh [BUILD_DIR]   (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli=$(realpath "$build/cli/bmplab-cli")
convert=/usr/bin/convert
for p in imagemagick python3 time; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$p"
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/large-photo.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A photo-like 4080 x 3060 picture, tiled 4 x 4 into 16320 x 12240, written
# as a JPEG of quality 92 by bmplab-cli itself (brightness 0 changes nothing).
"$convert" -size 4080x3060 -seed 7 plasma: -type TrueColor BMP3:tile.bmp
python3 - <<'PY'
import struct
tile = open("tile.bmp", "rb").read()
offset = struct.unpack_from("<I", tile, 10)[0]
w, h = 4080, 3060
row = (w * 3 + 3) & ~3
rows = [tile[offset + y * row: offset + y * row + w * 3] * 4 for y in range(h)]
W, H = 4 * w, 4 * h
size = W * 3 * H
with open("large.bmp", "wb") as out:
    out.write(b"BM" + struct.pack("<IIIIiiHHIIiiII", 54 + size, 0, 54, 40, W, H, 1, 24, 0, size, 3780, 3780, 0, 0))
    for _ in range(4):
        out.write(b"".join(rows))
PY
"$cli" brightness -d 0 large.bmp photo.jpg
"$cli" brightness -d 0 photo.jpg decoded.bmp
rm large.bmp tile.bmp
echo "photo.jpg: $(stat -c %s photo.jpg) bytes; decoded.bmp: $(stat -c %s decoded.bmp) bytes"

echo "| operation | from the JPEG: s | peak MB | from the BMP: s | peak MB | same bytes |"
echo "|---|---|---|---|---|---|"
failed=0
while read -r name args; do
  run() {
    local start end
    start=$(date +%s%N)
    # shellcheck disable=SC2086
    /usr/bin/time -f %M -o peak "$cli" $args "$1" "$2"
    end=$(date +%s%N)
    echo "$(awk -v t=$(( (end - start) / 1000000 )) 'BEGIN { printf "%.1f", t / 1000 }') | $(( $(tail -n 1 peak) / 1024 ))"
  }
  from_jpeg=$(run photo.jpg a.bmp)
  from_bmp=$(run decoded.bmp b.bmp)
  if cmp -s a.bmp b.bmp; then same=yes; else same=NO; failed=1; fi
  echo "| $name | $from_jpeg | $from_bmp | $same |"
  rm -f a.bmp b.bmp
done <<'OPS'
gray gray
binarize binarize
brightness brightness
negative negative
lpf lpf
mpf mpf
edge edge
dilate dilate
erode erode
rotate-90 rotate -a 90
rotate-45 rotate -a 45
contrast contrast
gray-contrast gray-contrast
OPS
exit "$failed"

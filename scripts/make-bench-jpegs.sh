#!/usr/bin/env bash
# Writes the JPEGs the benches read into DIR: photo.jpg, a photo-like
# 4000 x 3000 picture (ImageMagick's plasma:fractal) at quality 92, 4:2:0,
# and big.jpg, 200 megapixels (16000 x 12500: the photo 4 x 5 times over,
# cut), written the same way by cjpeg.
# Usage: scripts/make-bench-jpegs.sh DIR
set -euo pipefail
dir=$1
convert=/usr/bin/convert  # the Debian package's, whatever else PATH holds
"$convert" -size 4000x3000 -seed 1 plasma:fractal -type TrueColor "$dir/tile.ppm"
cjpeg -quality 92 -outfile "$dir/photo.jpg" "$dir/tile.ppm"
vips replicate "$dir/tile.ppm" "$dir/tiles.v" 4 5
vips crop "$dir/tiles.v" "$dir/big.ppm" 0 0 16000 12500
cjpeg -quality 92 -outfile "$dir/big.jpg" "$dir/big.ppm"
rm -f "$dir/tile.ppm" "$dir/tiles.v" "$dir/big.ppm"

#!/usr/bin/env bash
# The JPEG codec alone (bench/JpegCodecTiming.cpp) against the format's
# reference programs, on the benches' JPEGs (scripts/make-bench-jpegs.sh):
# decoding into memory against djpeg decoding to nothing, and encoding the
# decoded pixels at quality 92 against cjpeg encoding them from a PPM. Median
# of 5 wall times, ms.
# Usage: scripts/bench-jpeg-codec.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
timing=${1:-build-bench}/bench/jpeg_codec_timing
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/make-bench-jpegs.sh "$work"

# The median wall time of five runs of a command, in ms.
median_of_5() {
  local start end
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
  done | sort -n | sed -n 3p
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "| picture | decode: codec | djpeg | / djpeg | encode: codec | cjpeg | / cjpeg |"
echo "|---|---|---|---|---|---|---|"
for picture in photo big; do
  in=$work/$picture.jpg
  decode=$("$timing" decode "$in")
  djpeg=$(median_of_5 djpeg -ppm -outfile /dev/null "$in")
  encode=$("$timing" encode "$in" "$work/out-codec.jpg" 92)
  djpeg -ppm -outfile "$work/$picture.ppm" "$in"
  cjpeg=$(median_of_5 cjpeg -quality 92 -outfile "$work/out-cjpeg.jpg" "$work/$picture.ppm")
  rm -f "$work/$picture.ppm"
  echo "| $picture | $decode | $djpeg | $(ratio "$decode" "$djpeg") | $encode | $cjpeg | $(ratio "$encode" "$cjpeg") |"
done

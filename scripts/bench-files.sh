#!/usr/bin/env bash
# The file-to-file tables. BMP: bmplab-cli, the OpenCV program of bench/ and
# ImageMagick's convert each read a 4000 x 3000 24-bit BMP, do the same kind
# of work and write a 24-bit BMP. JPEG: bmplab-cli and vips each read a
# photo-like 4000 x 3000 JPEG (quality 92, 4:2:0) and write one the same
# way; bmplab-cli reads a 200-megapixel JPEG into a BMP, against djpeg
# writing the BMP and a plain copy of it. The programs take turns, seven
# rounds; the tables give each one's median wall time and median peak memory
# beyond what it holds before it reads anything, over the input file's size
# (a JPEG: over its decoded pixels).
# Then the PNG table: a 4000 x 3000 8-bit RGB PNG's negative written as a PNG
# by bmplab-cli, by the picture library's codec alone (bench/png_files) and
# by an OpenCV program in Python, five rounds, median time and size written.
# And the same BMP picture as WebP, TIFF, HEIC and AVIF: bmplab-cli reads
# each into a BMP against ImageMagick doing the same, and writes WebP and
# TIFF from the BMP against the formats' own encoders at its settings.
# Usage: scripts/bench-files.sh [BUILD_DIR]   (default build-bench)
# Needs vips (libvips-tools) and djpeg, cjpeg (libjpeg-turbo-progs): scripts/setup.sh bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cli=$build/cli/bmplab-cli
opencv=$build/bench/opencv_files
convert=/usr/bin/convert  # the Debian package's, whatever else PATH holds
rounds=7

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/in.bmp
"$convert" -size 4000x3000 -seed 1 plasma: -type TrueColor "BMP3:$input"
input_kb=$(( $(stat -c %s "$input") / 1024 ))

# Runs a command; prints its wall time in ms and its peak memory in KB.
# Each program writes a new file: the outputs of earlier runs are removed and
# whatever the disk has left to do is written out first, outside the time.
# Otherwise the freeing of an earlier output's blocks (which this machine's
# file system discards on the spot) and other programs' deferred writes land
# on whichever program replaces a file or syncs next.
measure() {
  local start end
  rm -f "$work"/out-*
  sync
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(tail -n 1 "$work/peak")"
}

median() { sort -n | sed -n "$(( (rounds + 1) / 2 ))p"; }

# Peak memory of each program before it reads anything.
base_cli=$(measure "$cli" --version | cut -d' ' -f2)
base_opencv=$( { /usr/bin/time -f %M "$opencv" 2>&1 >/dev/null || true; } | tail -n 1)
base_convert=$(measure "$convert" -version | cut -d' ' -f2)

magick_args() {
  case $1 in
    gray) echo "-colorspace Gray -type TrueColor" ;;
    brightness) echo "-evaluate Add 39.2157%" ;;
    negative) echo "-negate" ;;
    lpf) echo "-statistic Mean 3x3" ;;
    rotate) echo "-background white -rotate 45" ;;
    contrast) echo "-channel RGB -auto-level" ;;
  esac
}
cli_args() {
  case $1 in
    rotate) echo "rotate -a 45" ;;
    *) echo "$1" ;;
  esac
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Peak memory beyond the base, over a size in KB (the input file's by default).
memory() { awk -v peak="$1" -v base="$2" -v file="${3:-$input_kb}" 'BEGIN { printf "%.2f", (peak - base) / file }'; }

echo "#### File to file: 4000 x 3000 24-bit BMP ($(( input_kb / 1024 )) MB), median of $rounds, ms; memory beyond start / input size"
echo "| op | bmplab-cli | OpenCV program | ImageMagick | / OpenCV | / ImageMagick | memory bmplab-cli | memory OpenCV | memory ImageMagick |"
echo "|---|---|---|---|---|---|---|---|---|"
for op in gray brightness negative lpf rotate contrast; do
  : >"$work/cli" ; : >"$work/opencv" ; : >"$work/convert"
  for _ in $(seq "$rounds"); do
    # shellcheck disable=SC2046
    measure "$cli" $(cli_args "$op") "$input" "$work/out-cli.bmp" >>"$work/cli"
    measure "$opencv" "$op" "$input" "$work/out-opencv.bmp" >>"$work/opencv"
    # shellcheck disable=SC2046
    measure "$convert" "$input" $(magick_args "$op") "BMP3:$work/out-convert.bmp" >>"$work/convert"
  done
  t_cli=$(cut -d' ' -f1 "$work/cli" | median); m_cli=$(cut -d' ' -f2 "$work/cli" | median)
  t_opencv=$(cut -d' ' -f1 "$work/opencv" | median); m_opencv=$(cut -d' ' -f2 "$work/opencv" | median)
  t_convert=$(cut -d' ' -f1 "$work/convert" | median); m_convert=$(cut -d' ' -f2 "$work/convert" | median)
  echo "| $op | $t_cli | $t_opencv | $t_convert | $(ratio "$t_cli" "$t_opencv") | $(ratio "$t_cli" "$t_convert") |" \
       "$(memory "$m_cli" "$base_cli") | $(memory "$m_opencv" "$base_opencv") | $(memory "$m_convert" "$base_convert") |"
done

# JPEG to JPEG at the quality bmplab-cli writes, 4:2:0 as it writes them.
scripts/make-bench-jpegs.sh "$work"
jpeg=$work/photo.jpg
jpeg_kb=$(( $(stat -c %s "$jpeg") / 1024 ))
photo_pixels_kb=$(( 4000 * 3000 * 3 / 1024 ))
base_vips=$(measure vips --version | cut -d' ' -f2)
vips_args() {
  case $1 in
    gray) echo "colourspace $jpeg $work/out-vips.jpg[Q=92,subsample-mode=on] b-w" ;;
    negative) echo "invert $jpeg $work/out-vips.jpg[Q=92,subsample-mode=on]" ;;
  esac
}
echo
echo "#### JPEG to JPEG: 4000 x 3000 plasma:fractal, quality 92 ($(( jpeg_kb / 1024 )) MB), median of $rounds, ms; memory beyond start / decoded pixels"
echo "| op | bmplab-cli | vips | / vips | memory bmplab-cli | memory vips |"
echo "|---|---|---|---|---|---|"
for op in negative gray; do
  : >"$work/cli" ; : >"$work/vips"
  for _ in $(seq "$rounds"); do
    measure "$cli" "$op" "$jpeg" "$work/out-cli.jpg" >>"$work/cli"
    # shellcheck disable=SC2046
    measure vips $(vips_args "$op") >>"$work/vips"
  done
  t_cli=$(cut -d' ' -f1 "$work/cli" | median); m_cli=$(cut -d' ' -f2 "$work/cli" | median)
  t_vips=$(cut -d' ' -f1 "$work/vips" | median); m_vips=$(cut -d' ' -f2 "$work/vips" | median)
  echo "| $op | $t_cli | $t_vips | $(ratio "$t_cli" "$t_vips") |" \
       "$(memory "$m_cli" "$base_cli" "$photo_pixels_kb") | $(memory "$m_vips" "$base_vips" "$photo_pixels_kb") |"
done

big=$work/big.jpg
pixels_kb=$(( 16000 * 12500 * 3 / 1024 ))
base_djpeg=$(measure djpeg -version | cut -d' ' -f2)
echo
echo "#### 200-megapixel JPEG to BMP ($(( $(stat -c %s "$big") / 1048576 )) MB), median of $rounds, ms; memory beyond start / decoded pixels"
echo "| bmplab-cli negative | djpeg + cp | / (djpeg + cp) | memory bmplab-cli | memory djpeg |"
echo "|---|---|---|---|---|"
: >"$work/cli" ; : >"$work/djpeg"
for _ in $(seq "$rounds"); do
  measure "$cli" negative "$big" "$work/out-cli.bmp" >>"$work/cli"
  measure sh -c 'djpeg -bmp -outfile "$1/out-djpeg.bmp" "$2" && cp "$1/out-djpeg.bmp" "$1/out-copy.bmp"' sh "$work" "$big" \
    >>"$work/djpeg"
done
t_cli=$(cut -d' ' -f1 "$work/cli" | median); m_cli=$(cut -d' ' -f2 "$work/cli" | median)
t_djpeg=$(cut -d' ' -f1 "$work/djpeg" | median); m_djpeg=$(cut -d' ' -f2 "$work/djpeg" | median)
echo "| $t_cli | $t_djpeg | $(ratio "$t_cli" "$t_djpeg") |" \
     "$(memory "$m_cli" "$base_cli" "$pixels_kb") | $(memory "$m_djpeg" "$base_djpeg" "$pixels_kb") |"

png=$work/in.png
"$convert" -size 4000x3000 -seed 1 plasma:fractal -depth 8 "PNG24:$png"
png_rounds=5
png_median() { sort -n | sed -n "$(( (png_rounds + 1) / 2 ))p"; }
cat >"$work/negative.py" <<'PY'
import sys, cv2
cv2.imwrite(sys.argv[2], 255 - cv2.imread(sys.argv[1]))
PY
png_files=$build/bench/png_files
echo
echo "#### PNG to PNG, negative: 4000 x 3000 8-bit RGB plasma:fractal ($(( $(stat -c %s "$png") / 1048576 )) MB), median of $png_rounds, ms; MB written"
echo "| program | time | written | time / OpenCV | written / OpenCV |"
echo "|---|---|---|---|---|"
: >"$work/png-cli" ; : >"$work/png-codec" ; : >"$work/png-opencv"
for _ in $(seq "$png_rounds"); do
  measure "$cli" negative "$png" "$work/out-cli.png" >>"$work/png-cli"
  echo "$(stat -c %s "$work/out-cli.png" 2>/dev/null || echo 0)" >"$work/png-cli-size"
  measure "$png_files" "$png" "$work/out-codec.png" >>"$work/png-codec"
  echo "$(stat -c %s "$work/out-codec.png")" >"$work/png-codec-size"
  measure /usr/bin/python3 "$work/negative.py" "$png" "$work/out-opencv.png" >>"$work/png-opencv"
  echo "$(stat -c %s "$work/out-opencv.png")" >"$work/png-opencv-size"
done
t_opencv=$(cut -d' ' -f1 "$work/png-opencv" | png_median); s_opencv=$(cat "$work/png-opencv-size")
for program in cli codec opencv; do
  case $program in
    cli) name="bmplab-cli" ;;
    codec) name="PNG codec alone (bench/png_files)" ;;
    opencv) name="OpenCV program (Python)" ;;
  esac
  t=$(cut -d' ' -f1 "$work/png-$program" | png_median); size=$(cat "$work/png-$program-size")
  echo "| $name | $t | $(awk -v s="$size" 'BEGIN { printf "%.2f", s / 1048576 }') | $(ratio "$t" "$t_opencv") | $(ratio "$size" "$s_opencv") |"
done

# The other kinds, made from the BMP by their own tools.
png=$work/photo.png
"$convert" "$input" "$png"
cwebp -quiet -q 92 "$png" -o "$work/photo-lossy.webp"
cwebp -quiet -lossless -z 1 "$png" -o "$work/photo-lossless.webp"
"$convert" "$input" -compress zip -define tiff:predictor=2 "$work/photo.tif"
heif-enc -q 92 "$png" -o "$work/photo.heic" >/dev/null
avifenc -s 6 "$png" -o "$work/photo.avif" >/dev/null
pixels_kb=$(( 4000 * 3000 * 3 / 1024 ))
echo
echo "#### Reading into a BMP (negative): the picture above as each kind, median of $rounds, ms; memory beyond start / decoded pixels"
echo "| file | size MB | bmplab-cli | ImageMagick | / ImageMagick | memory bmplab-cli | memory ImageMagick |"
echo "|---|---|---|---|---|---|---|"
for name in photo-lossy.webp photo-lossless.webp photo.tif photo.heic photo.avif; do
  : >"$work/cli" ; : >"$work/convert"
  for _ in $(seq "$rounds"); do
    measure "$cli" negative "$work/$name" "$work/out-cli.bmp" >>"$work/cli"
    measure "$convert" "$work/$name" -negate "BMP3:$work/out-convert.bmp" >>"$work/convert"
  done
  t_cli=$(cut -d' ' -f1 "$work/cli" | median); m_cli=$(cut -d' ' -f2 "$work/cli" | median)
  t_convert=$(cut -d' ' -f1 "$work/convert" | median); m_convert=$(cut -d' ' -f2 "$work/convert" | median)
  echo "| $name | $(( $(stat -c %s "$work/$name") / 1048576 )) | $t_cli | $t_convert | $(ratio "$t_cli" "$t_convert") |" \
       "$(memory "$m_cli" "$base_cli" "$pixels_kb") | $(memory "$m_convert" "$base_convert" "$pixels_kb") |"
done

# Writing: bmplab-cli's negative of the BMP, against the formats' encoders
# writing the BMP at the same settings (cwebp from the PNG, as it reads no BMP).
echo
echo "#### Writing from the BMP, median of $rounds, ms and MB written"
echo "| result | bmplab-cli | size | peer | peer's time | size | / peer |"
echo "|---|---|---|---|---|---|---|"
write_row() {
  local result=$1 peer=$2; shift 2
  : >"$work/cli" ; : >"$work/peer"
  for _ in $(seq "$rounds"); do
    measure "$cli" negative "${cli_options[@]}" "$input" "$work/out-cli.$result" >>"$work/cli"
    cli_size=$(stat -c %s "$work/out-cli.$result")
    measure "$@" >>"$work/peer"
    peer_size=$(stat -c %s "$work/out-peer.$result")
  done
  t_cli=$(cut -d' ' -f1 "$work/cli" | median); t_peer=$(cut -d' ' -f1 "$work/peer" | median)
  echo "| $result ${cli_options[*]} | $t_cli | $(( cli_size / 1048576 )) | $peer | $t_peer | $(( peer_size / 1048576 )) |" \
       "$(ratio "$t_cli" "$t_peer") |"
}
cli_options=()
write_row webp "cwebp -lossless -z 1" cwebp -quiet -lossless -z 1 "$png" -o "$work/out-peer.webp"
cli_options=(--quality 92)
write_row webp "cwebp -q 92" cwebp -quiet -q 92 "$png" -o "$work/out-peer.webp"
cli_options=()
write_row tif "ImageMagick, deflate, predictor" "$convert" "$input" -compress zip -quality 10 -define tiff:predictor=2 \
  "$work/out-peer.tif"

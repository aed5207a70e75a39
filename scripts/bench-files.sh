#!/usr/bin/env bash
# The file-to-file tables, each program run as a whole process, the programs
# taking turns, five rounds; each table gives the median wall time, and where
# it says so the median peak memory beyond what the program holds before it
# reads anything, over the input file's size or the picture's decoded pixels
# (width x height x 3). Where a table has a target, its last column says
# whether bmplab-cli meets it.
#   bmp      bmplab-cli, the OpenCV program of bench/ and ImageMagick's
#            convert each read a 4000 x 3000 24-bit BMP, do the same kind of
#            work and write a 24-bit BMP.
#   jpeg     bmplab-cli and vips each read a photo-like 4000 x 3000 JPEG
#            (ImageMagick's plasma:fractal, quality 92, 4:2:0) and write one
#            the same way. Target: at most 0.8 x vips' time.
#   big      bmplab-cli reads a 200-megapixel JPEG into a BMP, against djpeg
#            writing the BMP and a plain copy of it. Target: at most 1.2 x.
#   png      the same photo as an 8-bit RGB PNG, its negative and its gray
#            written as PNGs by bmplab-cli and by the OpenCV program, time
#            and size written (the negative also through the picture
#            library's PNG codec alone, bench/png_files). Target: at most
#            the OpenCV program's time at no more than 1.05 x its size.
#   memory   bmplab-cli reading the photo's JPEG, the 200-megapixel JPEG and
#            the photo's PNG into a BMP. Target: at most 1.15 x the decoded
#            pixels beyond start-up.
#   kinds    the BMP picture as WebP, TIFF, HEIC and AVIF: bmplab-cli reads
#            each into a BMP against ImageMagick doing the same.
#   writing  bmplab-cli writes WebP and TIFF from the BMP against the
#            formats' own encoders at its settings.
# Usage: scripts/bench-files.sh [BUILD_DIR [TABLE...]]   (default build-bench, every table)
# Needs vips (libvips-tools), djpeg and cjpeg (libjpeg-turbo-progs), OpenCV,
# ImageMagick and GNU time: scripts/setup.sh bench
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
[ $# -gt 0 ] && shift
tables=("$@")
[ ${#tables[@]} -gt 0 ] || tables=(bmp jpeg big png memory kinds writing)
for table in "${tables[@]}"; do
  case $table in
    bmp | jpeg | big | png | memory | kinds | writing) ;;
    *) echo "bench-files: no such table: $table (bmp jpeg big png memory kinds writing)" >&2; exit 2 ;;
  esac
done
cli=$build/cli/bmplab-cli
opencv=$build/bench/opencv_files
png_files=$build/bench/png_files
convert=/usr/bin/convert  # the Debian package's, whatever else PATH holds
rounds=5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
# The median time and the median peak memory of the runs recorded in a file.
median_time() { cut -d' ' -f1 "$1" | median; }
median_peak() { cut -d' ' -f2 "$1" | median; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Peak memory beyond the base, over a size in KB.
memory() { awk -v peak="$1" -v base="$2" -v size="$3" 'BEGIN { printf "%.2f", (peak - base) / size }'; }
# "yes" when a figure is at most its limit.
holds() { awk -v figure="$1" -v limit="$2" 'BEGIN { print (figure <= limit) ? "yes" : "no" }'; }
megabytes() { awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.2f", bytes / 1048576 }'; }

# Peak memory of each program before it reads anything.
base_cli=$(measure "$cli" --version | cut -d' ' -f2)
base_opencv=$( { /usr/bin/time -f %M "$opencv" 2>&1 >/dev/null || true; } | tail -n 1)
base_convert=$(measure "$convert" -version | cut -d' ' -f2)
base_vips=$(measure vips --version | cut -d' ' -f2)
base_djpeg=$(measure djpeg -version | cut -d' ' -f2)

# The pictures, each made once, when a table first needs it.
input=$work/in.bmp
input_kb=$(( 4000 * 3000 * 3 / 1024 ))  # the BMP's size and the photo's decoded pixels
bmp_picture() {
  [ -e "$input" ] || "$convert" -size 4000x3000 -seed 1 plasma: -type TrueColor "BMP3:$input"
}
jpeg=$work/photo.jpg
big=$work/big.jpg
big_pixels_kb=$(( 16000 * 12500 * 3 / 1024 ))
jpeg_pictures() {
  [ -e "$jpeg" ] || scripts/make-bench-jpegs.sh "$work"
}
png=$work/in.png
png_picture() {
  [ -e "$png" ] || "$convert" -size 4000x3000 -seed 1 plasma:fractal -depth 8 "PNG24:$png"
}
# The BMP picture as a PNG, which cwebp and the other kinds' tools read.
bmp_png=$work/photo.png
bmp_as_png() {
  bmp_picture
  [ -e "$bmp_png" ] || "$convert" "$input" "$bmp_png"
}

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

table_bmp() {
  bmp_picture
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
    t_cli=$(median_time "$work/cli"); t_opencv=$(median_time "$work/opencv"); t_convert=$(median_time "$work/convert")
    echo "| $op | $t_cli | $t_opencv | $t_convert | $(ratio "$t_cli" "$t_opencv") | $(ratio "$t_cli" "$t_convert") |" \
         "$(memory "$(median_peak "$work/cli")" "$base_cli" "$input_kb") |" \
         "$(memory "$(median_peak "$work/opencv")" "$base_opencv" "$input_kb") |" \
         "$(memory "$(median_peak "$work/convert")" "$base_convert" "$input_kb") |"
  done
}

# JPEG to JPEG at the quality bmplab-cli writes, 4:2:0 as it writes them.
vips_args() {
  case $1 in
    gray) echo "colourspace $jpeg $work/out-vips.jpg[Q=92,subsample-mode=on] b-w" ;;
    negative) echo "invert $jpeg $work/out-vips.jpg[Q=92,subsample-mode=on]" ;;
  esac
}
table_jpeg() {
  jpeg_pictures
  echo "#### JPEG to JPEG: 4000 x 3000 plasma:fractal, quality 92 ($(megabytes "$jpeg") MB), median of $rounds, ms; memory beyond start / decoded pixels; target: at most 0.8 x vips"
  echo "| op | bmplab-cli | vips | / vips | memory bmplab-cli | memory vips | target holds |"
  echo "|---|---|---|---|---|---|---|"
  for op in negative gray; do
    : >"$work/cli" ; : >"$work/vips"
    for _ in $(seq "$rounds"); do
      measure "$cli" "$op" "$jpeg" "$work/out-cli.jpg" >>"$work/cli"
      # shellcheck disable=SC2046
      measure vips $(vips_args "$op") >>"$work/vips"
    done
    t_cli=$(median_time "$work/cli"); t_vips=$(median_time "$work/vips")
    echo "| $op | $t_cli | $t_vips | $(ratio "$t_cli" "$t_vips") |" \
         "$(memory "$(median_peak "$work/cli")" "$base_cli" "$input_kb") |" \
         "$(memory "$(median_peak "$work/vips")" "$base_vips" "$input_kb") |" \
         "$(holds "$(ratio "$t_cli" "$t_vips")" 0.8) |"
  done
}

table_big() {
  jpeg_pictures
  echo "#### 200-megapixel JPEG to BMP ($(megabytes "$big") MB), median of $rounds, ms; memory beyond start / decoded pixels; target: at most 1.2 x (djpeg + cp)"
  echo "| bmplab-cli negative | djpeg + cp | / (djpeg + cp) | memory bmplab-cli | memory djpeg | target holds |"
  echo "|---|---|---|---|---|---|"
  : >"$work/cli" ; : >"$work/djpeg"
  for _ in $(seq "$rounds"); do
    measure "$cli" negative "$big" "$work/out-cli.bmp" >>"$work/cli"
    # shellcheck disable=SC2016  # the inner shell expands them
    measure sh -c 'djpeg -bmp -outfile "$1/out-djpeg.bmp" "$2" && cp "$1/out-djpeg.bmp" "$1/out-copy.bmp"' sh "$work" "$big" \
      >>"$work/djpeg"
  done
  t_cli=$(median_time "$work/cli"); t_djpeg=$(median_time "$work/djpeg")
  echo "| $t_cli | $t_djpeg | $(ratio "$t_cli" "$t_djpeg") |" \
       "$(memory "$(median_peak "$work/cli")" "$base_cli" "$big_pixels_kb") |" \
       "$(memory "$(median_peak "$work/djpeg")" "$base_djpeg" "$big_pixels_kb") |" \
       "$(holds "$(ratio "$t_cli" "$t_djpeg")" 1.2) |"
}

table_png() {
  png_picture
  echo "#### PNG to PNG: 4000 x 3000 8-bit RGB plasma:fractal ($(megabytes "$png") MB), median of $rounds, ms; MB written; target: at most the OpenCV program's time at no more than 1.05 x its size"
  echo "| op | bmplab-cli | OpenCV program | / OpenCV | written bmplab-cli | written OpenCV | written / OpenCV | PNG codec alone | target holds |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for op in negative gray; do
    : >"$work/cli" ; : >"$work/opencv" ; : >"$work/codec"
    for _ in $(seq "$rounds"); do
      measure "$cli" "$op" "$png" "$work/out-cli.png" >>"$work/cli"
      s_cli=$(stat -c %s "$work/out-cli.png")
      measure "$opencv" "$op" "$png" "$work/out-opencv.png" >>"$work/opencv"
      s_opencv=$(stat -c %s "$work/out-opencv.png")
      # The codec alone makes the negative only.
      [ "$op" != negative ] || measure "$png_files" "$png" "$work/out-codec.png" >>"$work/codec"
    done
    t_cli=$(median_time "$work/cli"); t_opencv=$(median_time "$work/opencv")
    t_codec=$( [ -s "$work/codec" ] && median_time "$work/codec" || echo "–")
    time_ratio=$(ratio "$t_cli" "$t_opencv"); size_ratio=$(ratio "$s_cli" "$s_opencv")
    echo "| $op | $t_cli | $t_opencv | $time_ratio |" \
         "$(awk -v s="$s_cli" 'BEGIN { printf "%.2f", s / 1048576 }') |" \
         "$(awk -v s="$s_opencv" 'BEGIN { printf "%.2f", s / 1048576 }') | $size_ratio | $t_codec |" \
         "$( [ "$(holds "$time_ratio" 1)" = yes ] && [ "$(holds "$size_ratio" 1.05)" = yes ] && echo yes || echo no) |"
  done
}

table_memory() {
  jpeg_pictures
  png_picture
  echo "#### Reading into a BMP (negative), median of $rounds: ms; peak memory beyond start / decoded pixels; target: at most 1.15"
  echo "| file | pixels | bmplab-cli | memory bmplab-cli | target holds |"
  echo "|---|---|---|---|---|"
  for file in "$jpeg" "$big" "$png"; do
    : >"$work/cli"
    for _ in $(seq "$rounds"); do
      measure "$cli" negative "$file" "$work/out-cli.bmp" >>"$work/cli"
    done
    if [ "$file" = "$big" ]; then size="16000 x 12500"; pixels_kb=$big_pixels_kb; else size="4000 x 3000"; pixels_kb=$input_kb; fi
    m_cli=$(memory "$(median_peak "$work/cli")" "$base_cli" "$pixels_kb")
    echo "| $(basename "$file") | $size | $(median_time "$work/cli") | $m_cli | $(holds "$m_cli" 1.15) |"
  done
}

# The other kinds, made from the BMP by their own tools.
table_kinds() {
  bmp_as_png
  cwebp -quiet -q 92 "$bmp_png" -o "$work/photo-lossy.webp"
  cwebp -quiet -lossless -z 1 "$bmp_png" -o "$work/photo-lossless.webp"
  "$convert" "$input" -compress zip -define tiff:predictor=2 "$work/photo.tif"
  heif-enc -q 92 "$bmp_png" -o "$work/photo.heic" >/dev/null
  avifenc -s 6 "$bmp_png" -o "$work/photo.avif" >/dev/null
  echo "#### Reading into a BMP (negative): the BMP picture as each kind, median of $rounds, ms; memory beyond start / decoded pixels"
  echo "| file | size MB | bmplab-cli | ImageMagick | / ImageMagick | memory bmplab-cli | memory ImageMagick |"
  echo "|---|---|---|---|---|---|---|"
  for name in photo-lossy.webp photo-lossless.webp photo.tif photo.heic photo.avif; do
    : >"$work/cli" ; : >"$work/convert"
    for _ in $(seq "$rounds"); do
      measure "$cli" negative "$work/$name" "$work/out-cli.bmp" >>"$work/cli"
      measure "$convert" "$work/$name" -negate "BMP3:$work/out-convert.bmp" >>"$work/convert"
    done
    t_cli=$(median_time "$work/cli"); t_convert=$(median_time "$work/convert")
    echo "| $name | $(megabytes "$work/$name") | $t_cli | $t_convert | $(ratio "$t_cli" "$t_convert") |" \
         "$(memory "$(median_peak "$work/cli")" "$base_cli" "$input_kb") |" \
         "$(memory "$(median_peak "$work/convert")" "$base_convert" "$input_kb") |"
  done
}

# Writing: bmplab-cli's negative of the BMP, against the formats' encoders
# writing the BMP at the same settings (cwebp from the PNG, as it reads no BMP).
write_row() {
  local result=$1 peer=$2; shift 2
  : >"$work/cli" ; : >"$work/peer"
  for _ in $(seq "$rounds"); do
    measure "$cli" negative "${cli_options[@]}" "$input" "$work/out-cli.$result" >>"$work/cli"
    cli_size=$(stat -c %s "$work/out-cli.$result")
    measure "$@" >>"$work/peer"
    peer_size=$(stat -c %s "$work/out-peer.$result")
  done
  t_cli=$(median_time "$work/cli"); t_peer=$(median_time "$work/peer")
  echo "| $result ${cli_options[*]} | $t_cli | $(( cli_size / 1048576 )) | $peer | $t_peer | $(( peer_size / 1048576 )) |" \
       "$(ratio "$t_cli" "$t_peer") |"
}
table_writing() {
  bmp_as_png
  echo "#### Writing from the BMP, median of $rounds, ms and MB written"
  echo "| result | bmplab-cli | size | peer | peer's time | size | / peer |"
  echo "|---|---|---|---|---|---|---|"
  cli_options=()
  write_row webp "cwebp -lossless -z 1" cwebp -quiet -lossless -z 1 "$bmp_png" -o "$work/out-peer.webp"
  cli_options=(--quality 92)
  write_row webp "cwebp -q 92" cwebp -quiet -q 92 "$bmp_png" -o "$work/out-peer.webp"
  cli_options=()
  write_row tif "ImageMagick, deflate, predictor" "$convert" "$input" -compress zip -quality 10 -define tiff:predictor=2 \
    "$work/out-peer.tif"
}

first=1
for table in "${tables[@]}"; do
  [ "$first" = 1 ] || echo
  first=0
  "table_$table"
done

#!/usr/bin/env bash
# Builds a release tree in build-bench and runs every benchmark program in it,
# twice: on one thread (BMPLAB_THREADS=1), then on every core the process may
# use. OpenCV is installed first when missing (setup.sh bench), so that each
# program can time its operations next to OpenCV's; only the benchmarks use it.
# Arguments are passed to every program (for example --benchmark_filter=Mean).
# slider_bench ends with the large-picture tables: each slider step, painted
# or not, and each button's press, painted, on a 16320 x 12240 picture over
# the same on 4000 x 3000 (with --benchmark_repetitions=N, the best of N).
# viewer_bench ends with the same for the viewer at "fit": a frame once its
# reduced copies are made, and the time until they are made after a change.
# responsiveness_bench ends with how late a 15 ms timer of the window's
# thread runs (median, worst) through presses, a rotation and slider drags
# with a viewer and the histogram open, the accessible tree's read time, and
# the time from Ctrl+Q during a 16000 x 12000 rotation to the program's end.
# first_rows_bench ends with the time from Load to the source pane's first
# paint of the new picture's rows, and to the picture being whole, for a
# 4000 x 3000 and a 16330 x 12250 baseline JPEG.
# Last comes the file-to-file table of scripts/bench-files.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# OpenCV for the programs' reference timings and the file-to-file tables'
# OpenCV program; vips, djpeg, ImageMagick and GNU time for those tables.
scripts/setup.sh build test bench

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBMPLAB_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

for threads in 1 all; do
  if [ "$threads" = 1 ]; then
    echo "#### One thread"
    export BMPLAB_THREADS=1
  else
    echo "#### Every core"
    unset BMPLAB_THREADS
  fi
  for program in "$build"/bench/*_bench; do
    echo "== $(basename "$program")"
    "$program" "$@"
  done
done

scripts/bench-files.sh "$build"

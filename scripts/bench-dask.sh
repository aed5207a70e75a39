#!/usr/bin/env bash
# A picture beyond the programs' bound of 2^30 pixels through Dask: a 24-bit
# BMP of WIDTH x HEIGHT (default 40000 x 30000, 3.6 GB) is made band by band,
# then OPERATION (default edge) runs on it through two local worker
# processes of MEMORY each (default 1GB: together well below the picture),
# read and written band by band. Prints the time, the peak memory of the
# largest worker and of the workers with their nannies together, and checks
# three bands of the result (top, middle, bottom) against the operation on
# those rows alone.
# bmplab-cli, for comparison, refuses the picture. The Python half is
# scripts/bench-dask.py. Needs twice the picture's size on the disk of FOLDER
# (default build-bench/dask), which is emptied.
# Usage: scripts/bench-dask.sh [WIDTH HEIGHT [MEMORY [OPERATION [FOLDER]]]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build test

width=${1:-40000}
height=${2:-30000}
memory=${3:-1GB}
operation=${4:-edge}
folder=${5:-build-bench/dask}

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBMPLAB_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target _bmplab bmplab-cli
rm -rf "$folder"
mkdir -p "$folder"

PYTHONPATH="$build/python" /usr/bin/python3 scripts/bench-dask.py "$width" "$height" "$memory" "$operation" "$folder" \
  "$build/cli/bmplab-cli"
rm -rf "$folder"

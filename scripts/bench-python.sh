#!/bin/sh
# Times the Python module's operations beside OpenCV (bench/python_bench.py)
# with the module of the build in BUILD (default: build). Arguments go to the
# benchmark (--threads N).
set -e
here=$(dirname "$0")/..
build=${BUILD:-$here/build}
cmake --build "$build" --target _bmplab -j6 >/dev/null
PYTHONPATH="$build/python" exec /usr/bin/python3 "$here/bench/python_bench.py" "$@"

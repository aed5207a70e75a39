#!/usr/bin/env bash
# Installs what building and running need, where it is missing (no test
# frameworks), builds the window program in build-run and starts it; arguments
# go to bmplab (a picture to open, --help).
# Without a display it starts the window on a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBMPLAB_BENCH=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target bmplab

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): starting the window on a virtual display (xvfb-run); stop it with Ctrl+C"
  exec xvfb-run -a build-run/app/bmplab "$@"
fi
exec build-run/app/bmplab "$@"

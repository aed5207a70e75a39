#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the window.
# Without a display it starts the window on a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target bmplab

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): starting the window on a virtual display (xvfb-run); stop it with Ctrl+C"
  exec xvfb-run -a build/app/bmplab
fi
exec build/app/bmplab

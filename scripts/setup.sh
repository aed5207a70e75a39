#!/usr/bin/env bash
# Installs what bmplab needs, where it is missing, by purpose:
#   build    compilers, CMake, Qt with its translation tools (lupdate, lrelease),
#            the codec libraries, ICU (which characters print, for the names the
#            command line quotes), and the Python module's pybind11 and numpy
#   run      a virtual display for machines without one, the captions' fonts
#   test     GoogleTest, Google Benchmark, the validators and tools the suites run
#            (pytest, Dask, GNU parallel, an sshd and rsync for the ssh recipes,
#            setuptools, wheel, venv and build for installing the Python package)
#   bench    what scripts/bench.sh times bmplab against: vips, djpeg and
#            cjpeg, OpenCV (C++ and Python), ImageMagick, and GNU time for
#            the peak memory
#   fuzz     clang with libFuzzer
#   package  what CPack needs to build a .deb, and Debian's checker of packages
#   shot     what scripts/screenshot.sh drives the window with
# Usage: scripts/setup.sh [PURPOSE...]   (none: build run test, what scripts/test.sh needs)
set -euo pipefail

declare -A group=(
  [build]="build-essential cmake pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools libgl-dev
           python3-dev python3-numpy pybind11-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libwebp-dev libheif-dev
           libicu-dev"
  [run]="xvfb xauth fonts-arphic-uming fonts-liberation2"
  [test]="imagemagick libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils appstream bash-completion groff-base parallel
          python3-pytest python3-dask python3-distributed openssh-server openssh-client rsync
          python3-setuptools python3-wheel python3-venv python3-build
          libjpeg-turbo-progs libtiff-tools webp libheif-examples libavif-bin"
  [bench]="libvips-tools libjpeg-turbo-progs libopencv-dev imagemagick time python3-opencv"
  [fuzz]="clang libclang-rt-14-dev"
  [package]="dpkg-dev file lintian"
  [shot]="xvfb xauth xdotool x11-apps imagemagick"
)

purposes=("$@")
[ ${#purposes[@]} -eq 0 ] && purposes=(build run test)

missing=()
for purpose in "${purposes[@]}"; do
  [ -n "${group[$purpose]:-}" ] || { echo "setup: no such purpose: $purpose" >&2; exit 2; }
  for p in ${group[$purpose]}; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Builds the Debian package with CPack (its library dependencies read from
# the programs and the Python module by dpkg-shlibdeps), has Debian's lintian
# check it (any error or warning fails), and proves it on this machine:
# installs it with apt-get, runs both programs from /usr/bin, imports the
# module into the system's Python, and removes it again.
# The package is left in build-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build run package

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

build=build-run  # shared with run.sh and screenshot.sh
# Installed under /usr, so the Python module goes where Debian's python3
# looks for packages' modules.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBMPLAB_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)" --target bmplab bmplab-cli _bmplab operation-lists-files
rm -f "$build"/bmplab_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/bmplab_*.deb)
echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
dpkg-deb --contents "$deb" | awk '{print $6}'

echo "== lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
echo "lintian: no error and no warning"

if dpkg-query -W -f='${Status}' bmplab 2>/dev/null | grep -q "install ok installed"; then
  echo "package: bmplab is installed already; remove it first (apt-get remove bmplab)" >&2
  exit 1
fi

work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  if dpkg-query -W -f='${Status}' bmplab 2>/dev/null | grep -q "install ok installed"; then
    $sudo apt-get remove -y -qq bmplab >/dev/null
  fi
}
trap cleanup EXIT

echo "== apt-get install ./$deb"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$deb"

echo "== the installed programs"
command -v bmplab bmplab-cli
[ "$(command -v bmplab)" = /usr/bin/bmplab ] && [ "$(command -v bmplab-cli)" = /usr/bin/bmplab-cli ]
/usr/bin/bmplab --version
/usr/bin/bmplab-cli --version

# A white 2 x 1 picture, 24 bits per pixel, made here: its negative is black.
printf '%b' 'BM\x3e\0\0\0\0\0\0\0\x36\0\0\0' '\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x08\0\0\0' \
  '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' '\xff\xff\xff\xff\xff\xff\0\0' > "$work/white.bmp"
/usr/bin/bmplab-cli negative "$work/white.bmp" "$work/black.bmp"
if [ "$(od -An -tx1 -j54 -N6 "$work/black.bmp" | tr -d ' ')" != 000000000000 ]; then
  echo "package: bmplab-cli negative did not make white black" >&2
  exit 1
fi
echo "bmplab-cli negative: white became black"

# The window on a virtual display with the picture loaded: it must still be
# up after a few seconds, when timeout stops it (status 124).
xvfb-run -a bash -c 'timeout 5 /usr/bin/bmplab "$1"; status=$?; [ $status -eq 124 ] || { echo "package: bmplab ended by itself with status $status" >&2; exit 1; }' \
  _ "$work/white.bmp"
echo "bmplab: the window stayed up until it was stopped"

# The module from the package, in the system's Python, away from the build.
(cd "$work" && /usr/bin/python3 -c 'import bmplab, numpy
print("import bmplab:", bmplab.__file__)
black = bmplab.negative(bmplab.read("white.bmp"))
assert black.tolist() == [[[0, 0, 0], [0, 0, 0]]], black.tolist()
print("bmplab.negative: white became black")')

echo "== apt-get remove bmplab"
$sudo apt-get remove -y -qq bmplab
for file in /usr/bin/bmplab /usr/bin/bmplab-cli /usr/share/applications/org.bmplab.bmplab.desktop \
  /usr/lib/python3/dist-packages/bmplab; do
  if [ -e "$file" ]; then
    echo "package: $file is still there after removal" >&2
    exit 1
  fi
done
echo "package: built, installed, run and removed cleanly: $deb"

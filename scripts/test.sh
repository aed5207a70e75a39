#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite through CTest:
# once as a release build and once built with AddressSanitizer and
# UndefinedBehaviorSanitizer (without the Python module: a sanitized module
# only loads into a Python that has the sanitizer preloaded). Then the
# imaging suite once more, built with the plain loops alone (no
# processor-specific code), everything built with clang, the picture fuzzer
# built with clang and run for a minute on its seeds, so that neither its
# build nor a finding goes unseen, and last the Python suites once more
# with Dask's recommended packages installed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build run test fuzz

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=Release
# The leak checker of this compiler's address sanitizer keeps its own list of
# the thread-local blocks of libraries loaded while a test runs (Qt's image
# plugins); with this C library that list can go stale, and the checker then
# crashes at exit. The blocks are reached through the heap all the same, so
# the checker is told not to keep the list.
export ASAN_OPTIONS=intercept_tls_get_addr=0
# What the leak checker finds in other libraries is theirs (see the list).
export LSAN_OPTIONS=suppressions=$PWD/tests/leak-suppressions.txt
echo "test: the sanitizer build leaves the Python module and its suites out; the release build above ran them"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBMPLAB_SANITIZE=ON -DBMPLAB_BENCH=OFF -DBMPLAB_PYTHON=OFF

cmake -S . -B build-plain -DCMAKE_BUILD_TYPE=Release -DBMPLAB_PLAIN_KERNELS=ON -DBMPLAB_BENCH=OFF >/dev/null
cmake --build build-plain -j"$jobs" --target imaging_tests
BMPLAB_THREADS=8 build-plain/tests/imaging/imaging_tests --gtest_brief=1

# Everything built once more with clang, so that code only GCC takes fails
# here rather than on someone else's machine.
CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DBMPLAB_BENCH=OFF >/dev/null
cmake --build build-clang -j"$jobs"

scripts/fuzz.sh 60

# The Python suites once more with Dask's recommended packages installed, as
# most installs have them: every worker then imports pandas and scipy, and
# the Dask suite sizes its workers by what they hold. What this adds is
# removed again at the end, so that the runs above stay as setup.sh leaves
# the machine.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort; }
recommended=$(apt-cache depends python3-dask python3-distributed | awk '$1 == "Recommends:" && $2 !~ /^</ {print $2}' | sort -u)
before=$(installed)
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --install-recommends $recommended
added=$(comm -13 <(echo "$before") <(installed))
trap '[ -z "$added" ] || DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq $added' EXIT
echo "test: the Python suites again, with Dask's recommended packages: $(echo $added)"
ctest --test-dir build --output-on-failure -j"$jobs" -R '^python_(module|conventions|dask|ssh)$'

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite through CTest:
# once as a release build and once built with AddressSanitizer and
# UndefinedBehaviorSanitizer (without the Python module: a sanitized module
# only loads into a Python that has the sanitizer preloaded). Then the
# imaging suite once more, built with the plain loops alone (no
# processor-specific code). Last, the picture fuzzer built with clang and run
# for a minute on its seeds, so that neither its build nor a finding goes
# unseen.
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
echo "test: the sanitizer build leaves the Python module and its suites out; the release build above ran them"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBMPLAB_SANITIZE=ON -DBMPLAB_BENCH=OFF -DBMPLAB_PYTHON=OFF

cmake -S . -B build-plain -DCMAKE_BUILD_TYPE=Release -DBMPLAB_PLAIN_KERNELS=ON -DBMPLAB_BENCH=OFF >/dev/null
cmake --build build-plain -j"$jobs" --target imaging_tests
BMPLAB_THREADS=8 build-plain/tests/imaging/imaging_tests --gtest_brief=1

scripts/fuzz.sh 60

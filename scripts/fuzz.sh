#!/usr/bin/env bash
# Builds the picture fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for SECONDS (default 60) on the
# seed corpus. New inputs go to fuzz-out/corpus, findings to fuzz-out/; the
# committed corpus in fuzz/corpus is only read.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build fuzz

seconds=${1:-60}
build=build-fuzz
out=fuzz-out
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBMPLAB_FUZZ=ON \
  -DBUILD_TESTING=OFF -DBMPLAB_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target picture_fuzzer

mkdir -p "$out/corpus"
export QT_QPA_PLATFORM=offscreen
# A single allocation past the loader's own bound is a finding: the largest
# picture (2^30 pixels) at 8 bytes per pixel (8 GB). A run-length bitmap of
# a hundred bytes may rightly claim 2^28 pixels, which the sanitized build
# takes seconds to decode: only a far longer wait is a finding.
"$build/fuzz/picture_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 -malloc_limit_mb=8200 \
  -timeout=60 -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" fuzz/corpus

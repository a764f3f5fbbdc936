#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in an optimised build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer. No display or sound card is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PUZZLES_NO_BROWSER=1
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900
}

echo "== format (clang-format --dry-run --Werror)"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror
echo "== optimised build"
# The developers' optimisation (-O2) without the debug information nobody reads here, which is a
# quarter of the compile time; Release's -O3 would cost more and trips GCC 12's false warnings.
run_suite build -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
echo "== sanitizer build (ASan + UBSan, clang 14, with the fuzz targets)"
# clang, so that the libFuzzer targets build in this tree too (-DPUZZLES_FUZZ=ON: the libraries
# get the fuzzer's coverage) and no third build of the engine is needed. -O1 for what the tests
# run (the tests' own code stays at -O0, cmake/Helpers.cmake): the suite takes half the CPU time
# of -O0. Line tables (-g1) are all a sanitizer's stack trace reads; full debug information would
# make this build several gigabytes on disk.
CC=clang-14 CXX=clang++-14 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
  -DPUZZLES_SANITIZE=ON -DPUZZLES_FUZZ=ON -DPUZZLES_BENCH=OFF
echo "== fuzz targets: past findings and a short run of each (docs/fuzzing.md)"
# Built above in the sanitizer tree; a fixed count of runs from a fixed seed (the slowest targets
# stop at the time cap first).
FUZZ_BUILD_DIR=build-sanitize FUZZ_RUNS=5000 bash scripts/fuzz.sh 3
echo "== all tests passed"

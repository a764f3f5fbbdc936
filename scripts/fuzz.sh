#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang-14, ASan + UBSan, -O1) and runs each for SECONDS,
# after replaying its regression inputs (fuzz/<name>/regression/). One line per target: name,
# executions, crashes. Exits non-zero when any target crashed (docs/fuzzing.md).
#
#   scripts/fuzz.sh SECONDS [NAME...]     every target, or the named ones (level1, scene...)
#
# FUZZ_RUNS=N        at most N executions a target (with a fixed seed: a reproducible short run)
# FUZZ_PARALLEL=N    targets fuzzed at once (default 1)
# FUZZ_KEEP_GOING=1  go on after a finding (libFuzzer's fork mode): for long runs
# FUZZ_OPTIONS       more libFuzzer flags for every target run (e.g. -only_ascii=1)
# FUZZ_BUILD_DIR     the build folder (default build-fuzz; one configured before is built as it is,
#                    and needs -DPUZZLES_FUZZ=ON); FUZZ_BUILD_JOBS its -j (default nproc)
# Findings land in <build>/fuzz-runs/<name>/artifacts/, the corpus grown in .../corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [NAME...]" >&2
  exit 2
fi
seconds=$1
shift
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for d in fuzz/*/; do
    name=$(basename "$d")
    [[ -f fuzz/$name/fuzz_$name.cpp ]] && targets+=("$name")
  done
fi

# A folder configured before (scripts/test.sh's sanitizer tree, with -DPUZZLES_FUZZ=ON) is built
# as it is; a new one is configured here. -O1 keeps that build cheap and the fuzzing fast; line
# tables are all a stack trace reads.
if [[ -f $build/CMakeCache.txt ]]; then
  if ! grep -q '^PUZZLES_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
    echo "fuzz.sh: $build was configured without -DPUZZLES_FUZZ=ON" >&2
    exit 2
  fi
else
  CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S . -B "$build" -G Ninja -DPUZZLES_FUZZ=ON -DPUZZLES_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" >/dev/null
fi
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")

export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy PUZZLES_NO_BROWSER=1

# Runs one target; writes "name executions crashes" to its result file.
run_target() {
  local name=$1 bin=$build/fuzz/fuzz_$1 work=$build/fuzz-runs/$1
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -f "$work/artifacts"/* "$work/result"
  local crashes=0 execs=0
  # Past findings first: each must now pass.
  local inputs=()
  for f in "fuzz/$name/regression"/*; do [[ -f $f ]] && inputs+=("$f"); done
  if [[ ${#inputs[@]} -gt 0 ]]; then
    if ! "$bin" -timeout=10 -rss_limit_mb=2048 "${inputs[@]}" >"$work/regression.log" 2>&1; then
      crashes=$((crashes + 1))
      echo "fuzz_$name: a regression input fails again; see $work/regression.log" >&2
    fi
  fi
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$work/artifacts/")
  [[ -n ${FUZZ_RUNS:-} ]] && options+=(-runs="$FUZZ_RUNS" -seed=1)
  [[ ${FUZZ_KEEP_GOING:-0} == 1 ]] && options+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  # shellcheck disable=SC2206 # the flags are words
  [[ -n ${FUZZ_OPTIONS:-} ]] && options+=($FUZZ_OPTIONS)
  "$bin" "${options[@]}" "$work/corpus" "fuzz/$name/corpus" >"$work/fuzz.log" 2>&1 || true
  # A plain run reports its executions at the end; fork mode on its last status line.
  execs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$work/fuzz.log" | tail -n 1)
  [[ -z $execs ]] && execs=$(sed -n 's/^#\([0-9][0-9]*\):* .*/\1/p' "$work/fuzz.log" | tail -n 1)
  local found
  found=$(find "$work/artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \) | wc -l)
  echo "$name ${execs:-0} $((crashes + found))" >"$work/result"
}
export -f run_target
export build seconds FUZZ_RUNS FUZZ_KEEP_GOING FUZZ_OPTIONS

printf '%s\n' "${targets[@]}" | xargs -P "${FUZZ_PARALLEL:-1}" -I{} bash -c 'run_target "$@"' _ {}

status=0
printf '%-14s %12s %8s\n' target executions crashes
for name in "${targets[@]}"; do
  # A target that left no result did not run to its end: count that as a crash.
  execs=0 crashes=1
  [[ -f $build/fuzz-runs/$name/result ]] && read -r _ execs crashes <"$build/fuzz-runs/$name/result"
  printf '%-14s %12s %8s\n' "$name" "$execs" "$crashes"
  if [[ $crashes -ne 0 ]]; then
    status=1
    echo "  findings: $build/fuzz-runs/$name/artifacts/ (log: $build/fuzz-runs/$name/fuzz.log)"
  fi
done
exit $status

#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a given time, after
# replaying its regression inputs. Prints, per target, the executions and what
# was found; exits non-zero when anything was.
#
#   fuzz/run.sh [SECONDS] [TARGET...]    SECONDS per target (default 20), all targets by default
#
# Environment:
#   LUMIVEX_FUZZ_BUILD_DIR   build folder (default build-fuzz)
#   LUMIVEX_FUZZ_WORK        corpora, logs and findings (default <build folder>/fuzz-work)
#   LUMIVEX_FUZZ_RUNS        also stop a target after this many executions
#   LUMIVEX_FUZZ_TIMEOUT     seconds one input may take before it counts as a hang (default 5)
#   LUMIVEX_FUZZ_FORK        1: keep fuzzing past crashes and hangs (libFuzzer -fork=1 with
#                            -ignore_crashes/-ignore_timeouts), each one kept as a finding
#   LUMIVEX_FUZZ_JOBS        parallel jobs of the build (default: all cores)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LUMIVEX_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
WORK="${LUMIVEX_FUZZ_WORK:-$BUILD/fuzz-work}"
TIMEOUT="${LUMIVEX_FUZZ_TIMEOUT:-5}"
SECONDS_EACH="${1:-20}"
shift || true

ALL_TARGETS=(album clipboard code_file old_album old_session random_prefs sensor session_file
             settings sound_file srec table_ops)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL_TARGETS[@]}")

# clang and libFuzzer come from Debian; the project's other commands never need them.
source "$ROOT/scripts/setup.sh"
PACKAGES=(cmake ninja-build clang libclang-rt-14-dev)
install_missing

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DLUMIVEX_FUZZ=ON
fi
cmake --build "$BUILD" -j "${LUMIVEX_FUZZ_JOBS:-$(nproc)}"

mkdir -p "$WORK"
rm -rf "$WORK/seeds" "$WORK/regressions"
"$BUILD/fuzz/fuzz_seeds" "$WORK"

# Each input gets a scratch folder; memory is faster than disk.
if [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# The number of executions a libFuzzer log reports last.
executions() {
  local n
  n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$1" | tail -1 | grep -o '[0-9]*$' || true)
  [ -z "$n" ] && n=$(grep -oE '^#[0-9]+' "$1" | tail -1 | tr -d '#' || true)
  echo "${n:-0}"
}

summary=()
failed=0
for t in "${TARGETS[@]}"; do
  bin="$BUILD/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "no fuzz target '$t'" >&2; exit 2; }
  corpus="$WORK/corpus/$t"
  findings="$WORK/findings/$t"
  log="$WORK/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$WORK/logs"
  found=()

  # Inputs that once crashed or hung a reader must not do so again.
  if [ -d "$WORK/regressions/$t" ]; then
    for input in "$WORK/regressions/$t"/*; do
      if ! "$bin" -timeout="$TIMEOUT" -rss_limit_mb=2048 "$input" >"$WORK/logs/$t.replay.log" 2>&1; then
        kind=$(grep -o 'SUMMARY: [A-Za-z]*: [a-z-]*\|ERROR: libFuzzer: [a-z-]*' \
               "$WORK/logs/$t.replay.log" | head -1 | awk '{print $NF}')
        found+=("regression $(basename "$input"): ${kind:-failed}")
      fi
    done
  fi

  args=(-max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" -rss_limit_mb=2048
        -artifact_prefix="$findings/" -print_final_stats=1)
  [ -n "${LUMIVEX_FUZZ_RUNS:-}" ] && args+=(-runs="$LUMIVEX_FUZZ_RUNS")
  if [ "${LUMIVEX_FUZZ_FORK:-0}" = 1 ]; then
    args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  echo "== $t: fuzzing for ${SECONDS_EACH}s"
  stamp="$WORK/logs/$t.started"
  touch "$stamp"
  start=$(date +%s)
  "$bin" "${args[@]}" "$corpus" "$WORK/seeds/$t" >"$log" 2>&1 || true
  took=$(( $(date +%s) - start ))
  runs=$(executions "$log")
  # Findings of this run only; earlier ones stay in the folder.
  while IFS= read -r artifact; do
    found+=("$(basename "$artifact")")
  done < <(find "$findings" -type f -newer "$stamp" | sort)
  if [ ${#found[@]} -gt 0 ]; then
    failed=1
    summary+=("$(printf '%-13s %12s execs %6ss  FOUND: %s' "$t" "$runs" "$took" "${found[*]}")")
  else
    summary+=("$(printf '%-13s %12s execs %6ss  nothing found' "$t" "$runs" "$took")")
  fi
done

echo
echo "Fuzzing summary (logs and findings in $WORK):"
printf '  %s\n' "${summary[@]}"
exit "$failed"

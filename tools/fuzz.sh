#!/usr/bin/env bash
# Builds the fuzz targets of the picture decoders and the settings file with clang (PICTAVO_FUZZ=ON, in its own
# build folder) and runs each for SECONDS (default 60), starting from the
# seed corpora in tests/data/fuzz/KIND. Prints executions per second and
# corpus size per target; exits non-zero when any target finds a crash, a
# leak or a timeout (the input is kept as BUILD/crash-KIND-*).
#   tools/fuzz.sh [SECONDS] [KIND...]      KIND: bmp jpeg gif ico wmf settings
set -euo pipefail

seconds=${1:-60}
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(bmp jpeg gif ico wmf settings)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_FUZZ_BUILD:-$root/build-fuzz}

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DPICTAVO_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 2; }
cmake --build "$build" --target "${kinds[@]/#/pictavo-fuzz-}"

status=0
for kind in "${kinds[@]}"; do
  corpus=$build/fuzz-corpus/$kind
  mkdir -p "$corpus"
  cp -n "$root/tests/data/fuzz/$kind/"* "$corpus/"
  log=$build/fuzz-$kind.log
  # Leaks are checked per input; the font caches Qt and fontconfig keep
  # for the life of the process are listed in the suppressions.
  if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
      LSAN_OPTIONS=suppressions=$root/platform/pictures/fuzz/lsan.supp \
      "$(find "$build/platform" -name "pictavo-fuzz-$kind" -type f -perm -u+x | head -n 1)" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crash-$kind-" "$corpus" > "$log" 2>&1; then
    status=1
    echo "fuzz $kind: FAILED, see $log"
    grep -m5 -E "ERROR|SUMMARY|Test unit written" "$log" || true
  fi
  runs=$(grep -m1 -oE "stat::number_of_executed_units: *[0-9]+" "$log" | grep -oE "[0-9]+$" || echo 0)
  rate=$(grep -m1 -oE "stat::average_exec_per_sec: *[0-9]+" "$log" | grep -oE "[0-9]+$" || echo 0)
  files=$(find "$corpus" -type f | wc -l)
  echo "fuzz $kind: exec/s=$rate runs=$runs corpus=$files files"
done
exit $status

#!/usr/bin/env bash
# Installs what is missing, then checks everything in two builds: the sanitizer build (clang,
# AddressSanitizer and UndefinedBehaviorSanitizer) runs every test and then each fuzz target briefly
# on its corpus; the optimised build (the default compiler, warnings as errors: what ./run.sh runs)
# runs the tour checks, which drive the programs end to end and read their discs back as players read
# them, and the platform layer's tests, among them the heap policy that only this build's allocator
# takes. Ends by printing each stage's wall and CPU seconds. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/stage-timer.sh

jobs=$(nproc)
build_dir=${VELMORA_TEST_BUILD_DIR:-build/test}
release_dir=${VELMORA_BUILD_DIR:-build/release}

# A build that fails for what the machine did (a compiler killed for want of memory, a damaged entry
# of the compiler cache) is told from a fault in the code by building once more without the cache
# and with half the jobs: a fault in the code fails again.
build() {
  local build_jobs=${2:-$jobs}
  cmake --build "$1" -j "$build_jobs" && return 0
  echo "== the build of $1 failed; building once more without the compiler cache, $(((build_jobs + 1) / 2)) jobs at a time" >&2
  CCACHE_DISABLE=1 cmake --build "$1" -j "$(((build_jobs + 1) / 2))"
}

# The same at the lowest priority, on processor time that other work leaves idle. That work is the
# sanitizer build's tests, which need memory of their own: the compiles are also held to one per
# 1.5 GB of the memory the machine has free (an optimised compile of a test batch takes up to 0.8 GB).
build_at_lowest_priority() {
  renice -n 19 -p "$BASHPID" >/dev/null
  local free_kb build_jobs=$jobs
  free_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)
  if [ -n "$free_kb" ] && [ $((free_kb / 1536000)) -lt "$build_jobs" ]; then
    build_jobs=$((free_kb / 1536000 > 0 ? free_kb / 1536000 : 1))
  fi
  build "$1" "$build_jobs"
}

stage install scripts/install-deps.sh

stage configure cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_WERROR=ON -DVELMORA_BENCHMARKS=OFF
# Libraries call one way: every include reaches only what the target links, no cycle, no test with
# two copies of a library (the check shows first that it finds each of these).
stage check-deps scripts/check-deps.py "$build_dir" --self-test
stage build build "$build_dir"

# The optimised build compiles at the lowest priority beside the sanitizer build's tests and fuzzers,
# on the processor time they leave: the tests wait on timers, devices that play in real time and their
# own child processes for about a fifth of their time.
stage release-configure cmake -S . -B "$release_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_TESTS=ON "-DVELMORA_TEST_DELIVERABLES=PlatformOs;BuildHostExe" -DVELMORA_TOUR_CHECKS=ON -DVELMORA_WERROR=ON
stage_background release-build build_at_lowest_priority "$release_dir"

stage ctest ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 120
stage fuzzers scripts/run-fuzzers.sh "$build_dir" "${VELMORA_FUZZ_SECONDS:-5}"

# The optimised build is the one ./run.sh makes, here with the tour checks as well. Its tests run one
# more at a time than there are processors, for the same waits.
stage_join release-build
stage release-ctest ctest --test-dir "$release_dir" -j "$((jobs + 1))" --output-on-failure --timeout 120

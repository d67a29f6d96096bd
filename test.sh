#!/usr/bin/env bash
# Installs what is missing, builds every target with the sanitizers on, runs every test under ctest
# and then each fuzz target briefly on its corpus. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build_dir=${VELMORA_TEST_BUILD_DIR:-build/test}
jobs=$(nproc)

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_WERROR=ON
# Libraries call one way: every include reaches only what the target links, no cycle, no test with
# two copies of a library (the check shows first that it finds each of these).
scripts/check-deps.py "$build_dir" --self-test
cmake --build "$build_dir" -j "$jobs"

ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 120

scripts/run-fuzzers.sh "$build_dir" "${VELMORA_FUZZ_SECONDS:-5}"

# What ./run.sh builds (the default compiler, optimised) must build too, warnings as errors. The disc
# tour runs there, its disc read back as players read it: with the sanitizers it takes minutes.
release_dir=${VELMORA_BUILD_DIR:-build/release}
cmake -S . -B "$release_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_WERROR=ON \
  -DVELMORA_TOUR_CHECKS=ON
cmake --build "$release_dir" -j "$jobs"
ctest --test-dir "$release_dir" -L Tours -j "$jobs" --output-on-failure

#!/usr/bin/env bash
# Builds the threaded deliverables' tests with ThreadSanitizer in a folder of their own and runs them:
# run-tsan.sh [BUILD_DIR] [LABEL...]. Exits non-zero when the checker reports a race, a lock-order
# inversion or a use after free; what the uninstrumented media, burning and text libraries (FFmpeg,
# libburn, Pango with fontconfig and glib) do inside themselves is left out (scripts/tsan.supp). The
# picker's suites run too when asked for by label (pkr): their build is the longest. Failing tests are listed but do not fail the check: a
# test that counts the process's threads sees the checker's own. Not part of ./test.sh: the build
# takes a while.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/tsan}
shift || true
labels=("$@")
[ ${#labels[@]} -gt 0 ] || labels=(AsLayoutBuilder FormatShifter MediaEngine BurningSdk UiRuntime CamcorderIntake CapsuleIntake)

flags="-fsanitize=thread -O1 -fno-omit-frame-pointer"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread >/dev/null
targets=(MediaFixtures)
for label in "${labels[@]}"; do
  targets+=("${label}_tests")
done
cmake --build "$build_dir" -j "${VELMORA_JOBS:-$(nproc)}" --target "${targets[@]}"

pattern="^($(IFS='|'; echo "${labels[*]}"))\$"
export TSAN_OPTIONS="halt_on_error=0 exitcode=66 suppressions=$PWD/scripts/tsan.supp"
ctest --test-dir "$build_dir" -L "$pattern" -j "${VELMORA_JOBS:-$(nproc)}" --timeout 600 \
  >"$build_dir/tsan-tests.log" 2>&1 || true
if grep -q "WARNING: ThreadSanitizer" "$build_dir/Testing/Temporary/LastTest.log"; then
  grep -A12 "WARNING: ThreadSanitizer" "$build_dir/Testing/Temporary/LastTest.log" | head -n 80
  echo "tsan: reports above (full log: $build_dir/Testing/Temporary/LastTest.log)"
  exit 1
fi
sed -n '/tests passed/,$p' "$build_dir/tsan-tests.log"
echo "tsan: no reports"

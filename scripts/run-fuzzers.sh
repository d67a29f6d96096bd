#!/usr/bin/env bash
# Runs every fuzz target of a build briefly on its corpus: run-fuzzers.sh BUILD_DIR SECONDS [JOBS].
# Each fuzzer runs on one processor, so JOBS of them (default: the processors there are) run at once.
# A fuzzer that fails prints the end of its log; the script then exits 1.
set -euo pipefail
build_dir=$1
seconds=$2
jobs=${3:-$(nproc)}
list="$build_dir/fuzzers.txt"
[ -f "$list" ] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The files the targets hand their input through, and the logs of what they run, stay in $work.
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"

# One fuzzer: its own corpus copy, log and crash artifacts under $work/NAME.
run_one() {
  local target=$1 corpus=$2 name
  name=$(basename "$target")
  mkdir -p "$work/$name/corpus"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$name/" "$work/$name/corpus" "$corpus" >"$work/$name/log" 2>&1; then
    echo "fuzz: $name for ${seconds}s: passed"
  else
    echo "fuzz: $name for ${seconds}s: FAILED"
    tail -n 40 "$work/$name/log"
    return 1
  fi
}

failed=0
running=0
while IFS=' ' read -r target corpus; do
  [ -n "$target" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$target" "$corpus" &
  running=$((running + 1))
done <"$list"
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed

#!/usr/bin/env bash
# Runs every fuzz target of a build briefly on its corpus: run-fuzzers.sh BUILD_DIR SECONDS.
set -euo pipefail
build_dir=$1
seconds=$2
list="$build_dir/fuzzers.txt"
[ -f "$list" ] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The files the targets hand their input through, and the logs of what they run, stay in $work.
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
failed=0
while IFS=' ' read -r target corpus; do
  [ -n "$target" ] || continue
  mkdir -p "$work/$(basename "$target")"
  echo "fuzz: $(basename "$target") for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/" "$work/$(basename "$target")" "$corpus" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    failed=1
  fi
done <"$list"
exit $failed

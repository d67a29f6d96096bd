# Times the stages of a build script: sourced, then `stage NAME COMMAND...` runs COMMAND as stage NAME.
# When the script ends, passed or failed, it prints each stage's wall and CPU seconds, so every log
# shows where the time went. With VELMORA_STAGE_LOG set, the figures are also appended to that file,
# one line per stage: name, wall seconds, CPU seconds, exit status.

_stage_lines=()
_stage_run_started=$(date +%s.%N)

# The user and system seconds of the script's finished children, from bash's `times`, into
# _stage_cpu. `times` must run in this shell: a subshell starts its children's count from zero.
_stage_times_file=$(mktemp)
_stage_child_cpu() {
  local shell_times child_times
  times >"$_stage_times_file"
  { read -r shell_times; read -r child_times; } <"$_stage_times_file"
  _stage_cpu=$(_stage_seconds "$child_times")
}

# The seconds of a line of `times`, "0m1.250s 0m0.375s": minutes and seconds of user, then of system
# time.
_stage_seconds() {
  awk -v t="$1" 'BEGIN {
    n = split(t, part, " "); total = 0
    for (i = 1; i <= n; i++) { split(part[i], ms, "m"); sub("s", "", ms[2]); total += ms[1] * 60 + ms[2] }
    printf "%.1f", total }'
}

# The figures of stage $1: wall seconds $2, CPU seconds $3, exit status $4.
_stage_record() {
  _stage_lines+=("$(printf '%-22s %9s %9s %6s' "$@")")
  if [ -n "${VELMORA_STAGE_LOG:-}" ]; then
    printf '%s %s %s %s\n' "$@" >>"$VELMORA_STAGE_LOG"
  fi
}

stage() {
  local name=$1
  shift
  local started cpu_before status=0
  started=$(date +%s.%N)
  _stage_child_cpu
  cpu_before=$_stage_cpu
  echo "== stage $name: $*"
  "$@" || status=$?
  local wall cpu
  wall=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  _stage_child_cpu
  cpu=$(awk -v a="$cpu_before" -v b="$_stage_cpu" 'BEGIN { printf "%.1f", b - a }')
  _stage_record "$name" "$wall" "$cpu" "$status"
  return $status
}

# `stage_background NAME COMMAND...` starts COMMAND as stage NAME beside the stages that follow, its
# output kept in a file; `stage_join NAME` waits for it, shows its output and counts it as a stage
# then, with its own wall and CPU seconds (the stages that ran beside it do not count its CPU).
declare -A _stage_background_pids=() _stage_background_files=()
stage_background() {
  local name=$1
  shift
  local files
  files=$(mktemp -d)
  _stage_background_files[$name]=$files
  echo "== stage $name (beside the stages that follow, output shown when it ends): $*"
  (
    trap - EXIT
    started=$(date +%s.%N)
    status=0
    "$@" >"$files/output" 2>&1 || status=$?
    # In the subshell, `times` counts only the children of the stage's command.
    times >"$files/times"
    { read -r _; read -r child_times; } <"$files/times"
    wall=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
    echo "$wall $(_stage_seconds "$child_times")" >"$files/figures"
    exit "$status"
  ) &
  _stage_background_pids[$name]=$!
}

stage_join() {
  local name=$1 status=0 wall cpu
  wait "${_stage_background_pids[$name]}" || status=$?
  unset "_stage_background_pids[$name]"
  local files=${_stage_background_files[$name]}
  echo "== stage $name ended; its output:"
  cat "$files/output"
  read -r wall cpu _ <"$files/figures" || { wall=0; cpu=0; }
  rm -rf "$files"
  _stage_record "$name" "$wall" "$cpu" "$status"
  return $status
}

# Stops process $1 and every process it started.
_stage_stop() {
  local child
  for child in $(pgrep -P "$1"); do
    _stage_stop "$child"
  done
  kill "$1" 2>/dev/null || true
}

_stage_summary() {
  local status=$?
  rm -f "$_stage_times_file"
  # A stage still running beside a stage that failed is stopped with the script.
  local name
  for name in "${!_stage_background_pids[@]}"; do
    _stage_stop "${_stage_background_pids[$name]}"
    rm -rf "${_stage_background_files[$name]}"
  done
  [ ${#_stage_lines[@]} -gt 0 ] || return $status
  printf '\n== where the time went (seconds)\n%-22s %9s %9s %6s\n' stage wall cpu exit
  printf '%s\n' "${_stage_lines[@]}"
  # The whole run: a stage that ran beside others counts once in its wall time.
  _stage_child_cpu
  printf '%-22s %9s %9s %6s\n' "whole run" \
    "$(awk -v a="$_stage_run_started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')" "$_stage_cpu" "$status"
  return $status
}
trap _stage_summary EXIT

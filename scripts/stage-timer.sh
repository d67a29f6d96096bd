# Times the stages of a build script: sourced, then `stage NAME COMMAND...` runs COMMAND as stage NAME.
# When the script ends, passed or failed, it prints each stage's wall and CPU seconds, so every log
# shows where the time went. With VELMORA_STAGE_LOG set, the figures are also appended to that file,
# one line per stage: name, wall seconds, CPU seconds, exit status.

_stage_lines=()

# The user and system seconds of the script's finished children, from bash's `times`, into
# _stage_cpu. `times` must run in this shell: a subshell starts its children's count from zero.
_stage_times_file=$(mktemp)
_stage_child_cpu() {
  local shell_times child_times
  times >"$_stage_times_file"
  { read -r shell_times; read -r child_times; } <"$_stage_times_file"
  # The line reads "0m1.250s 0m0.375s": minutes and seconds of user, then of system time.
  _stage_cpu=$(awk -v t="$child_times" 'BEGIN {
    n = split(t, part, " "); total = 0
    for (i = 1; i <= n; i++) { split(part[i], ms, "m"); sub("s", "", ms[2]); total += ms[1] * 60 + ms[2] }
    printf "%.1f", total }')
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
  _stage_lines+=("$(printf '%-22s %9s %9s %6s' "$name" "$wall" "$cpu" "$status")")
  if [ -n "${VELMORA_STAGE_LOG:-}" ]; then
    printf '%s %s %s %s\n' "$name" "$wall" "$cpu" "$status" >>"$VELMORA_STAGE_LOG"
  fi
  return $status
}

_stage_summary() {
  local status=$?
  rm -f "$_stage_times_file"
  [ ${#_stage_lines[@]} -gt 0 ] || return $status
  printf '\n== where the time went (seconds)\n%-22s %9s %9s %6s\n' stage wall cpu exit
  printf '%s\n' "${_stage_lines[@]}"
  return $status
}
trap _stage_summary EXIT

#!/usr/bin/env bash
# Measures what CI spends: clones the repository's HEAD (or REV) into a fresh folder, runs ./test.sh
# there with an empty compiler cache, and prints each stage's wall and CPU seconds, the ten slowest
# compile units and the ten slowest test executables.
#
#   scripts/ci-profile.sh [--budget SECONDS] [REV]
#   scripts/ci-profile.sh [--budget SECONDS] --report DIR    (an earlier profile's figures again)
#
# With --budget, the run also fails when its whole wall time exceeds SECONDS (we hold a 2-processor
# run to 2700: `taskset -c 0,1 scripts/ci-profile.sh --budget 2700`).
#
# Run it as CI's machine would be: `taskset -c 0,1 scripts/ci-profile.sh` on an otherwise idle
# machine. VELMORA_PROFILE_DIR names the folder to clone into (default: a new temporary folder, kept
# so its logs can be read; its path is printed last).
set -euo pipefail

# The figures of a profile folder: its stage log, both builds' .ninja_log and the test log.
report() {
  local work=$1
  local clone="$work/clone" stages="$work/stages.txt" log="$work/test.log"
  printf '\n== stages (seconds)\n%-22s %9s %9s %6s\n' stage wall cpu exit
  # The run's own wall time when it was recorded: the optimised build runs beside other stages.
  local whole=""
  [ -f "$work/wall.txt" ] && whole=$(cat "$work/wall.txt")
  awk -v whole="$whole" '{ printf "%-22s %9s %9s %6s\n", $1, $2, $3, $4; wall += $2; cpu += $3 }
       END { if (whole != "") wall = whole; printf "%-22s %9.1f %9.1f\n", "total", wall, cpu }' "$stages"

  # .ninja_log: start and end milliseconds, then the output; the last line of an output counts.
  printf '\n== ten slowest compile units (seconds)\n'
  for build in "$clone"/build/*/; do
    [ -f "$build/.ninja_log" ] || continue
    awk -v b="$(basename "$build")" 'NR > 1 && $4 ~ /\.o$/ { t[$4] = ($2 - $1) / 1000 }
         END { for (o in t) printf "%8.1f %s %s\n", t[o], b, o }' "$build/.ninja_log"
  done | sort -rn | sed -n '1,10p'

  # ctest's summary by label, one label per test executable (the deliverable's name); each ctest
  # run of test.sh prints one summary, in the order of its stages.
  printf '\n== ten slowest test executables (seconds of test processes, by ctest run)\n'
  awk '/^Label Time Summary:/ { run++; on = 1; next }
       on && /sec\*proc/ { gsub(/[=()]/, " "); if ($1 != "Tours") printf "%8.1f run%d %s\n", $2, run, $1; next }
       on { on = 0 }' "$log" | sort -rn | sed -n '1,10p'
}

# The whole run's wall seconds against the budget: 0 within it (or with no budget), 1 over it.
check_budget() {
  local work=$1
  [ -n "$budget" ] || return 0
  local whole
  whole=$(cat "$work/wall.txt" 2>/dev/null || awk '{ wall += $2 } END { printf "%.1f", wall }' "$work/stages.txt")
  if awk -v w="$whole" -v b="$budget" 'BEGIN { exit !(w > b) }'; then
    echo "ci-profile: the run took ${whole} s, over the budget of ${budget} s"
    return 1
  fi
  echo "ci-profile: the run took ${whole} s, within the budget of ${budget} s"
}

budget=""
if [ "${1:-}" = "--budget" ]; then
  [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "usage: $0 [--budget SECONDS] [REV | --report DIR]" >&2; exit 2; }
  budget=$2
  shift 2
fi

if [ "${1:-}" = "--report" ]; then
  report "$2"
  check_budget "$2"
  exit
fi

top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
rev=${1:-HEAD}
work=${VELMORA_PROFILE_DIR:-$(mktemp -d /tmp/velmora-ci-profile.XXXXXX)}
clone="$work/clone"

rm -rf "$clone"
git clone -q --no-hardlinks "$top" "$clone"
git -C "$clone" checkout -q "$(git -C "$top" rev-parse "$rev")"

: >"$work/stages.txt"
echo "ci-profile: $(git -C "$clone" log -1 --format='%h %s') on $(nproc) processors; log in $work/test.log"
status=0
started=$(date +%s.%N)
(
  cd "$clone"
  # A fresh machine has no compiler cache: nothing of an earlier build may be reused.
  export CCACHE_DISABLE=1 VELMORA_STAGE_LOG="$work/stages.txt"
  ./test.sh
) >"$work/test.log" 2>&1 || status=$?
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f\n", b - a }' >"$work/wall.txt"

report "$work"
echo
echo "ci-profile: test.sh exited $status; the clone and its logs are in $work"
check_budget "$work" || { [ "$status" -ne 0 ] || status=1; }
exit $status

#!/usr/bin/env bash
# Kills the walk (examples/reelcraft_walkthrough) with SIGKILL at many moments of a run into an output
# folder that holds a good result, and checks after each kill that the disc image, the image folder and
# the project there still read back whole: the disc's ISO volume fills the file and lsdvd reads its
# titles; the image folder's files are all there, lsdvd reads it and each IFO equals its BUP; the
# project is well-formed XML naming "Lake Holiday". A result the killed walk finished counts as good as
# long as it is whole. Bounded: one whole walk, then one started walk per moment, each under a time-out.
#
#   scripts/walk-kill-check.sh [-n MOMENTS] [-b BUILD_DIR] [-w WORK_DIR]
#
# MOMENTS (default 15) spread evenly over the time a whole walk takes. Exit 0 when every check held;
# 1 with the failures named otherwise; 77 without isoinfo, lsdvd or xmllint. Needs the built walk,
# Reelcraft, MediaFixtures and the theme pack.
set -euo pipefail

moments=15
build=build/release
work=
while getopts "n:b:w:" option; do
  case $option in
    n) moments=$OPTARG ;;
    b) build=$OPTARG ;;
    w) work=$OPTARG ;;
    *) echo "usage: $0 [-n MOMENTS] [-b BUILD_DIR] [-w WORK_DIR]" >&2; exit 2 ;;
  esac
done
build=$(realpath "$build")
walk=$build/bin/reelcraft_walkthrough
themes=$build/share/velmora/themes
for needed in "$walk" "$build/bin/MediaFixtures" "$themes/machine.reg"; do
  [ -e "$needed" ] || { echo "missing $needed" >&2; exit 2; }
done
for tool in isoinfo lsdvd xmllint setsid; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 77; }
done
if [ -z "$work" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/walk-kill.XXXXXX")
fi
mkdir -p "$work"
work=$(realpath "$work")
out=$work/out

# A settings, home and temporary folder of the walks' own, with the build tree's theme pack (kept
# from one walk to the next, as a person's are).
settings() {
  local w=$work/run
  rm -rf "$w"
  mkdir -p "$w/registry" "$w/tmp" "$w/runtime" "$w/home" "$w/engine-styles"
  export VELMORA_REGISTRY_DIR=$w/registry TMPDIR=$w/tmp XDG_RUNTIME_DIR=$w/runtime HOME=$w/home
  export XDG_CONFIG_HOME=$w/home/.config VELMORA_UI_BACKEND=headless
  sed "s#\"ThemeFolder\"=\"[^\"]*\"#\"ThemeFolder\"=\"$themes\"#" "$themes/machine.reg" >"$w/registry/machine.reg"
  printf '[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n"StylesFolder"="%s"\n\n' \
    "$w/engine-styles" >>"$w/registry/machine.reg"
}

"$build/bin/MediaFixtures" "$work/samples" --dv-ntsc-seconds 60 >/dev/null
movie=$work/samples/dv_ntsc_60s.avi

failures=()
# Whether what `out` holds reads back whole; names what does not.
check_whole() {
  local moment=$1 size blocks name
  size=$(stat -c %s "$out/disc.iso" 2>/dev/null || echo 0)
  blocks=$({ isoinfo -d -i "$out/disc.iso" 2>/dev/null || true; } | sed -n 's/^Volume size is: //p')
  if [ -z "$blocks" ] || [ $((blocks * 2048)) -ne "$size" ] || ! lsdvd "$out/disc.iso" >/dev/null 2>&1; then
    failures+=("$moment: the disc image is not whole")
  fi
  local volume=$out/DVDVolume/VIDEO_TS
  for name in VIDEO_TS.IFO VIDEO_TS.BUP VTS_01_0.IFO VTS_01_0.BUP VTS_01_1.VOB; do
    [ -s "$volume/$name" ] || failures+=("$moment: the image folder has no $name")
  done
  for name in "$volume"/*.IFO; do
    [ -e "$name" ] || continue
    cmp -s "$name" "${name%.IFO}.BUP" || failures+=("$moment: $(basename "$name") differs from its BUP")
  done
  lsdvd "$out/DVDVolume" >/dev/null 2>&1 || failures+=("$moment: lsdvd cannot read the image folder")
  if ! xmllint --noout "$out/Walkthrough.rlq" 2>/dev/null || ! grep -q "Lake Holiday" "$out/Walkthrough.rlq"; then
    failures+=("$moment: the project is not whole")
  fi
}

settings
start=$(date +%s%N)
if ! timeout 600 "$walk" "$movie" "$out" >"$work/whole.log" 2>&1 || ! grep -qx finished "$work/whole.log"; then
  echo "the whole walk failed:" >&2
  tail -5 "$work/whole.log" >&2
  exit 1
fi
whole_ms=$((($(date +%s%N) - start) / 1000000))
echo "a whole walk: ${whole_ms} ms"
check_whole "the whole walk"

for ((i = 1; i <= moments; ++i)); do
  at_ms=$((whole_ms * i / (moments + 1)))
  setsid "$walk" "$movie" "$out" >"$work/killed-$i.log" 2>&1 &
  pid=$!
  # Waits for the moment, or for the walk's own end should it come first.
  deadline=$(($(date +%s%N) / 1000000 + at_ms))
  while kill -0 "$pid" 2>/dev/null && [ "$(($(date +%s%N) / 1000000))" -lt "$deadline" ]; do
    sleep 0.02
  done
  kill -9 -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_whole "killed at ${at_ms} ms"
  echo "killed at ${at_ms} ms: $(ls -A "$out" | tr '\n' ' ')"
done

# A walk after the kills takes away what they left beside the results.
if ! timeout 600 "$walk" "$movie" "$out" >"$work/after.log" 2>&1 || ! grep -qx finished "$work/after.log"; then
  failures+=("the walk after the kills failed")
fi
check_whole "the walk after the kills"
left=$(find "$out" -maxdepth 1 -name '*.partial*' | wc -l)
[ "$left" -eq 0 ] || failures+=("the walk after the kills left $left staging entries")

if [ ${#failures[@]} -gt 0 ]; then
  printf '%s\n' "${failures[@]}" >&2
  exit 1
fi
echo "the disc, the image folder and the project read back whole after each of $moments kills"
# Passed: the discs' images, video files and menu caches go (hundreds of megabytes); the logs stay.
find "$work" \( -name '*.iso' -o -name '*.VOB' -o -name '*.avi' -o -name '*.mpg' \) -type f -delete
find "$work" -type d -name MenuCache -prune -exec rm -rf {} +

#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs its main job: the program.
#
#   ./run.sh                        with a display: Reelcraft until you quit it; without one: the
#                                   walk from a movie to a disc in a private X server (Xvfb)
#   ./run.sh --walkthrough [MOVIE]  the walk, on the display when there is one
#   ./run.sh --tuner                with a display: Reelcraft on a TV platform whose simulated tuner
#                                   broadcasts a test stream on "TV 1" (settings in
#                                   build/release/tuner-run/settings); without one: the walk that records
#                                   10 s from it onto a disc, in a private X server
#   ./run.sh MOVIE [OUT]            the disc tour of MOVIE (OUT default build/release/tour)
#
# The walk (examples/reelcraft_walkthrough) starts Reelcraft and works its pages as a person does,
# from the movie (a generated 60-second DV clip unless you name one) to a disc image, which it reads
# back. Its outputs go to build/release/tour/: disc.iso, the image folder DVDVolume, Walkthrough.rlq,
# screens/ (a picture per page) and menus/ (each menu page of the disc). The program and the tours find
# the build tree's theme pack and style set beside their own folder, as an installed one does.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build_dir=${VELMORA_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build "$build_dir" -j "$(nproc)"

default_movie() {
  "$build_dir/bin/MediaFixtures" "$build_dir/samples" --dv-ntsc-seconds 60 >/dev/null
  echo "$build_dir/samples/dv_ntsc_60s.avi"
}

walk() {
  local movie=$1 out
  out=$(realpath -m "$build_dir/tour")
  mkdir -p "$out"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$build_dir/bin/reelcraft_walkthrough" "$movie" "$out"
  fi
  # No display: the walk on SDL2 in a private X server; it ends by itself (at most 20 minutes).
  local status=0
  scripts/ui-screenshot.sh -o "$out/shown" -t 1200 "$(realpath "$build_dir/bin/reelcraft_walkthrough")" \
    "$(realpath "$movie")" "$out" || status=$?
  cat "$out/shown/program.log"
  exit "$status"
}

if [ "${1:-}" = --walkthrough ]; then
  walk "${2:-$(default_movie)}"
fi
if [ "${1:-}" = --tuner ]; then
  out=$(realpath -m "$build_dir/tuner-run")
  mkdir -p "$out"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$build_dir/bin/reelcraft_walkthrough" --tuner-platform "$out"
    VELMORA_REGISTRY_DIR="$out/settings/registry" VELMORA_SIMTV="$out/wyra/tuners.txt" \
      exec "$build_dir/bin/Reelcraft"
  fi
  status=0
  scripts/ui-screenshot.sh -o "$out/shown" -t 1200 "$(realpath "$build_dir/bin/reelcraft_walkthrough")" \
    --tuner "$out" || status=$?
  cat "$out/shown/program.log"
  exit "$status"
fi
if [ $# -ge 1 ]; then
  # The disc tour: the movie becomes a DVD that opens on the chronicle theme's menus, the VIDEO_TS
  # image folder and a disc image written by the drive manager.
  out=$(realpath -m "${2:-$build_dir/tour}")
  mkdir -p "$out"
  exec "$build_dir/bin/disc_tour" "$1" "$out"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/bin/Reelcraft"
fi
walk "$(default_movie)"

#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build_dir=${VELMORA_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build "$build_dir" -j "$(nproc)"

# Until the main program exists, the main job is the newest example: the disc tour. It makes a DVD of
# a movie (a generated 60-second DV clip unless you name one) that opens on the chronicle theme's
# menus: the VIDEO_TS image folder and a disc image written by the drive manager, beside the build.
# The tour finds the build tree's theme pack and style set beside its own folder, as an installed one does.
out=$(realpath -m "${2:-$build_dir/tour}")
mkdir -p "$out"
if [ $# -eq 0 ]; then
  "$build_dir/bin/MediaFixtures" "$build_dir/samples" --dv-ntsc-seconds 60 >/dev/null
  set -- "$build_dir/samples/dv_ntsc_60s.avi"
fi
exec "$build_dir/bin/disc_tour" "$1" "$out"

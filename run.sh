#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build_dir=${VELMORA_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build "$build_dir" -j "$(nproc)"

# Until the main program exists, the main job is the newest example: the media tour. Without a movie
# of the user's own it takes a short generated DV clip, and it puts what it makes beside the build.
out="$build_dir/tour"
mkdir -p "$out"
if [ $# -eq 0 ]; then
  "$build_dir/bin/MediaFixtures" "$build_dir/samples" dv_ntsc.avi >/dev/null
  set -- "$build_dir/samples/dv_ntsc.avi"
fi
exec "$build_dir/bin/media_tour" "$1" "${2:-$out}"

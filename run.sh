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
# The tour reads the build tree's theme pack through a settings folder of its own.
out=$(realpath -m "${2:-$build_dir/tour}")
mkdir -p "$out/registry"
themes=$(realpath "$build_dir/share/velmora/themes")
mkdir -p "$out/engine-styles"
{
  grep -v '^"ThemeFolder"=' "$themes/machine.reg" |
    sed "s#^\[\(.*DvdTheme\)\]\$#[\1]\n\"ThemeFolder\"=\"$themes\"#"
  # The authoring engine's own style set is empty: every style the disc uses comes with its theme.
  printf '[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\AuthoringEngine]\n"StylesFolder"="%s"\n\n' "$out/engine-styles"
} > "$out/registry/machine.reg"
if [ $# -eq 0 ]; then
  "$build_dir/bin/MediaFixtures" "$build_dir/samples" --dv-ntsc-seconds 60 >/dev/null
  set -- "$build_dir/samples/dv_ntsc_60s.avi"
fi
VELMORA_REGISTRY_DIR="$out/registry" exec "$build_dir/bin/disc_tour" "$1" "$out"

#!/usr/bin/env bash
# Installs what is missing, builds the suite and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

build_dir=${VELMORA_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build "$build_dir" -j "$(nproc)"

# Until the main program exists, the main job is the newest example.
exec "$build_dir/bin/corekit_tour" "$@"

#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need. Idempotent: when every package is
# present it only checks and returns; it calls apt-get (through sudo when not root) only for what is
# missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-14-dev lld
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libxml2-dev libxml2-utils libblkid-dev libcurl4-openssl-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev libtiff-dev libexif-dev
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  ffmpeg
  libburn-dev libisofs-dev genisoimage xorriso libdvdread-dev dvdauthor
  libcairo2-dev libpango1.0-dev libfontconfig-dev libsdl2-dev fonts-dejavu-core fonts-liberation2 fonts-vlgothic
  libdvdnav-dev lsdvd
  libsqlite3-dev
  libegl-dev libgl-dev libglu1-mesa-dev libegl-mesa0 libgl1-mesa-dri
  xvfb
  uuid-dev
  libraw1394-dev libavc1394-dev libiec61883-dev
  python3 procps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when something is missing; with --fuzz,
# also clang and its libFuzzer runtime for the fuzz targets.
set -euo pipefail

packages=(
  cmake make g++
  libgtest-dev libgmock-dev
  libbenchmark-dev
  libglm-dev
  nlohmann-json3-dev
  libtbb-dev
  libpng-dev
  libtinygltf-dev
  # The OpenGL render device: libepoxy over EGL with Mesa (offscreen), SDL2 for a window.
  pkg-config
  libepoxy-dev libegl-dev libgl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libsdl2-dev
  # Text: FreeType rasterises, HarfBuzz shapes; the shipped fonts come from fonts-dejavu-core.
  libfreetype-dev libharfbuzz-dev fonts-dejavu-core
  # Sound: Ogg Vorbis files are decoded with libvorbisfile.
  libvorbis-dev
  # Video files: FFmpeg's libraries decode them, its command line makes the tests' clips.
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  # Page recognition in camera images.
  libopencv-dev
  # A display server for the window tests.
  xvfb xauth
  # The content tool that shapes Arabic texts (scripts/shape-arabic.py), for its test.
  python3-arabic-reshaper python3-bidi
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Draws the picture tests' tours (tests/golden/tours.txt) with the GL device on Mesa's software
# rasteriser and puts their screenshots in tests/golden/<tour>/ as the new golden pictures.
# Look at every picture that changed before committing it: a blank or wrong one is a bug, not
# a reference.
#   scripts/update-goldens.sh [BUILD_DIR]    (default: build; build it first with `make build`)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
kitab="$build/bin/kitab"
if [[ ! -x "$kitab" ]]; then
  echo "update-goldens: no $kitab; run 'make build' first" >&2
  exit 1
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

while read -r tour size; do
  [[ -z "$tour" || "$tour" == \#* ]] && continue
  name="$(basename "$tour" .json)"
  if ! "$kitab" run --content "$root/content" --tour "$root/$tour" --size "$size" \
      --settings "$work/settings.json" --gpu --screenshots "$work/shots" >"$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    echo "update-goldens: $tour failed" >&2
    exit 1
  fi
  if ! grep -q "GL: drawing with .*llvmpipe" "$work/$name.log"; then
    grep "GL: " "$work/$name.log" >&2 || true
    echo "update-goldens: the goldens are drawn by Mesa's llvmpipe, which did not draw $tour" >&2
    exit 1
  fi
  mkdir -p "$root/tests/golden/$name"
  rm -f "$root/tests/golden/$name"/*.png
  cp "$work/shots/$name"/*.png "$root/tests/golden/$name/"
  for shot in "$root/tests/golden/$name"/*.png; do
    echo "tests/golden/$name/$(basename "$shot")"
  done
done <"$root/tests/golden/tours.txt"

# The AR view's goldens come from a generated camera sequence (tests/golden/ArView.cmake).
frames="$build/bin/track_frames"
if [[ -x "$frames" ]]; then
  cmake -DKITAB="$kitab" -DFRAMES="$frames" -DCOMPARE="$build/bin/golden_compare" \
    -DCONTENT="$root/content" -DTOUR="$root/tests/apps/camera-tours/ar_view.json" \
    -DGOLDEN="$root/tests/golden/ar_view" -DWORK="$work/ar_view" -DUPDATE=ON \
    -P "$root/tests/golden/ArView.cmake"
else
  echo "update-goldens: no $frames (a build without OpenCV): the AR view's goldens are left" >&2
fi

// CameraImage: the colour picture of one camera frame, as the AR view shows it behind the
// lesson: 8-bit RGBA in Texture2D's layout (rows packed from row 0 at the bottom), with the
// intrinsics of the camera for pictures of its size, and whether the picture is to be shown
// as a mirror image (a camera facing the user). A tracker source that sees through a camera
// keeps the picture its last poll's events were measured on. Plain value; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ar/CameraIntrinsics.h"

namespace platform {

struct CameraImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, the bottom row first
  CameraIntrinsics camera;         // for pictures of width x height
  bool mirrored = false;
  // Counts the frames from 1, so that whoever shows the picture knows a new one came.
  std::uint64_t number = 0;

  bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
};

}  // namespace platform

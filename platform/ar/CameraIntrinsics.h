// CameraIntrinsics: how a camera maps what it sees to pixels (pinhole model): focal lengths and
// principal point in pixels, for images of one size. From a calibration file, or from the
// camera's field of view when there is none. Plain value; any thread.
#pragma once

#include <filesystem>

namespace platform {

class DataFaults;

struct CameraIntrinsics {
  int width = 640;  // the image size these values are for, in pixels
  int height = 480;
  double fx = 0.0;  // focal lengths, in pixels
  double fy = 0.0;
  double cx = 0.0;  // the principal point, in pixels from the image's top-left corner
  double cy = 0.0;

  // A camera of `horizontalFovDegrees` across the width, square pixels, centred.
  static CameraIntrinsics fromFieldOfView(int width, int height, double horizontalFovDegrees = 60.0);
  // The same camera for images of another size (a frame scaled down for the work).
  CameraIntrinsics scaledTo(int newWidth, int newHeight) const;
};

// Reads a calibration file: {"width": 640, "height": 480, "fx": ..., "fy": ..., "cx": ...,
// "cy": ...}. False, with the faults (file and JSON path), when it cannot be used.
bool readCalibration(const std::filesystem::path& file, CameraIntrinsics& out, DataFaults& faults);

}  // namespace platform

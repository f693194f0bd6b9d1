// CameraIntrinsics: how a camera maps what it sees to pixels (pinhole model): focal lengths and
// principal point in pixels, for images of one size. From a calibration file, or from the
// camera's field of view when there is none. Plain value; any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

class DataFaults;

struct CameraIntrinsics {
  int width = 640;  // the image size these values are for, in pixels
  int height = 480;
  double fx = 0.0;  // focal lengths, in pixels
  double fy = 0.0;
  double cx = 0.0;  // the principal point, in pixels from the image's top-left corner
  double cy = 0.0;

  // A camera of `horizontalFovDegrees` across the width, square pixels, centred (pixel edges
  // at whole numbers, so the centre of a 640-wide image is 320). A field of view that is not
  // between 0 and 180 degrees gives the default one.
  static CameraIntrinsics fromFieldOfView(int width, int height,
                                          double horizontalFovDegrees = 60.0);
  // The same camera for images of another size (a frame scaled down for the work); unchanged
  // when either size is not positive.
  CameraIntrinsics scaledTo(int newWidth, int newHeight) const;
};

// Reads a calibration file: {"width": 640, "height": 480, "fx": ..., "fy": ..., "cx": ...,
// "cy": ...}. False, with the faults (file and JSON path), when it cannot be used.
// Members it does not know are warnings. `out` is left as it was on failure.
bool readCalibration(const std::filesystem::path& file, CameraIntrinsics& out, DataFaults& faults);
// The same for text already read.
bool readCalibrationText(std::string_view text, CameraIntrinsics& out, DataFaults& faults);

}  // namespace platform

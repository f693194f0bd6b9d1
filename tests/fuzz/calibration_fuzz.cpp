// Feeds raw bytes as a camera calibration file: a calibration taken is one a pinhole camera can
// have, and one refused says why and leaves the camera as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ar/CameraIntrinsics.h"
#include "platform/data/DataFaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::CameraIntrinsics before{7, 9, 1.0, 2.0, 3.0, 4.0};
  platform::CameraIntrinsics camera = before;
  platform::DataFaults faults("calibration.json");
  if (platform::readCalibrationText(text, camera, faults)) {
    if (!faults.empty()) std::abort();
    if (camera.width < 1 || camera.width > 16384 || camera.height < 1 || camera.height > 16384)
      std::abort();
    if (!(camera.fx > 0.0) || !(camera.fy > 0.0) || !std::isfinite(camera.fx) ||
        !std::isfinite(camera.fy) || !std::isfinite(camera.cx) || !std::isfinite(camera.cy))
      std::abort();
  } else {
    if (faults.empty()) std::abort();
    if (camera.width != before.width || camera.height != before.height || camera.fx != before.fx ||
        camera.fy != before.fy || camera.cx != before.cx || camera.cy != before.cy)
      std::abort();
  }
  return 0;
}

// Feeds raw bytes as a frame file of a camera's folder: a picture is decoded only when its
// header gives a size within the frame limits, and a frame given has that many pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/drivers/camera/detail/FrameSources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  const platform::GreyImage frame = platform::camera_detail::decodeFramePicture(bytes, why);
  if (frame.empty()) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (frame.pixels.size() !=
      static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height)) {
    std::abort();
  }
  return 0;
}

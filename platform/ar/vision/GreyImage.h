// GreyImage: one camera frame or page image as 8-bit grey levels, row by row from the top row,
// each row `width` bytes. The shape the recogniser takes and frame sources give, so that no
// caller needs the image library's own types. Plain value; any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height bytes

  bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

}  // namespace platform

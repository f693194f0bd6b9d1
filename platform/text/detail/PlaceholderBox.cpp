#include "platform/text/detail/PlaceholderBox.h"

#include <algorithm>
#include <cstddef>

namespace platform::detail {

namespace {

// Rounds to the nearest pixel but never below 1: 60 percent of 14 is (840 + 50) / 100 = 8.
int emShare(int pixelSize, int percent) {
  return std::max(1, (pixelSize * percent + 50) / 100);
}

int boxMargin(int pixelSize) {
  return emShare(pixelSize, 5);
}

}  // namespace

void drawPlaceholderBox(int pixelSize, GlyphBitmap& out) {
  const int width = emShare(pixelSize, 60);
  const int height = emShare(pixelSize, 70);
  // About a sixteenth of the em: 1 pixel at size 14, 2 at 24.
  const int stroke = std::max(1, (pixelSize + 8) / 16);
  out.width = width;
  out.height = height;
  out.left = boxMargin(pixelSize);
  out.top = height;
  out.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool edge = x < stroke || y < stroke || x >= width - stroke || y >= height - stroke;
      if (edge) out.coverage[static_cast<std::size_t>(y) * width + x] = 255;
    }
  }
}

Fixed26 placeholderAdvance(int pixelSize) {
  return Fixed26{emShare(pixelSize, 60) + 2 * boxMargin(pixelSize)} * kFixedOne;
}

Fixed26 placeholderSpaceAdvance(int pixelSize) {
  return Fixed26{emShare(pixelSize, 30)} * kFixedOne;
}

LineMetrics placeholderLineMetrics(int pixelSize) {
  const Fixed26 em = Fixed26{pixelSize} * kFixedOne;
  // Multiplying comes first; 8 / 10 alone would be 0 in integers.
  return LineMetrics{em * 8 / 10, em * 2 / 10, em * 12 / 10};
}

}  // namespace platform::detail

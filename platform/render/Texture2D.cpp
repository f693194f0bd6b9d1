#include "platform/render/Texture2D.h"

#include <algorithm>

namespace platform {

Texture2D::Texture2D(int width, int height, std::string name)
    : Object(std::move(name)),
      width_(std::clamp(width, 0, kMaxSide)),
      height_(std::clamp(height, 0, kMaxSide)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kColorWhite) {}

bool Texture2D::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = c;
  pending_ = true;
  return true;
}

Color Texture2D::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kColorClear;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)];
}

bool Texture2D::setPixels(std::span<const Color> pixels) {
  if (pixels.size() != pixels_.size()) return false;
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  pending_ = true;
  return true;
}

void Texture2D::apply() {
  ++uploads_;
  pending_ = false;
}

}  // namespace platform

/*
 * Keeps a picture as bytes, converting float colours on the way in and out. A successful write
 * sets pending_; apply() clears it and moves the upload count on, so writes without apply() leave
 * the count as it was. Input that is refused changes neither the bytes nor the flag.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>

namespace platform {

namespace {

std::uint8_t toByte(float v) {
  // Written so that a value that is not a number lands on 0 rather than on a bad conversion.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  // The cast truncates, so adding a half first rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
  return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

float fromByte(std::uint8_t b) {
  return static_cast<float>(b) / 255.0f;
}

void store(std::uint8_t* p, Color c) {
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

}  // namespace

// The sides are declared before bytes_ and so are clamped before its size is computed; a width of
// -5 becomes 0 and the buffer is empty.
Texture2D::Texture2D(int width, int height, std::string name)
    : Object(std::move(name)),
      width_(std::clamp(width, 0, kMaxSide)),
      height_(std::clamp(height, 0, kMaxSide)),
      bytes_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * kBytesPerPixel,
             std::uint8_t{255}) {}

// Checks no range; callers do that first. At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4
// = 36.
std::size_t Texture2D::offset(int x, int y) const {
  return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)) *
         kBytesPerPixel;
}

bool Texture2D::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  store(bytes_.data() + offset(x, y), c);
  pending_ = true;
  return true;
}

Color Texture2D::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kColorClear;
  const std::uint8_t* p = bytes_.data() + offset(x, y);
  return Color{fromByte(p[0]), fromByte(p[1]), fromByte(p[2]), fromByte(p[3])};
}

bool Texture2D::setPixels(std::span<const Color> pixels) {
  if (pixels.size() * kBytesPerPixel != bytes_.size()) return false;
  std::uint8_t* p = bytes_.data();
  for (const Color& c : pixels) {
    store(p, c);
    p += kBytesPerPixel;
  }
  pending_ = true;
  return true;
}

void Texture2D::fill(Color c) {
  std::uint8_t pixel[kBytesPerPixel];
  store(pixel, c);
  for (std::size_t i = 0; i < bytes_.size(); i += kBytesPerPixel) {
    std::copy_n(pixel, kBytesPerPixel, bytes_.data() + i);
  }
  pending_ = true;
}

bool Texture2D::setPixelBytes(std::span<const std::uint8_t> rgba) {
  if (rgba.size() != bytes_.size()) return false;
  std::copy(rgba.begin(), rgba.end(), bytes_.begin());
  pending_ = true;
  return true;
}

void Texture2D::apply() {
  ++uploads_;
  pending_ = false;
}

}  // namespace platform

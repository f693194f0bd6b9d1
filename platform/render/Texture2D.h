// Texture2D: a width x height picture held as colours, row 0 at the bottom. Pixel writes stay
// on this side until apply() uploads them; the upload counter lets tests and back ends see
// it. Owned by whoever made it; materials refer to it through Ref<Texture2D>. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/math/Math.h"

namespace platform {

class Texture2D final : public Object {
 public:
  // Sides are clamped to 0..kMaxSide, so bad data cannot ask for an absurd allocation.
  static constexpr int kMaxSide = 16384;

  Texture2D(int width, int height, std::string name = "Texture");

  int width() const { return width_; }
  int height() const { return height_; }
  // Ignored (false) outside the picture.
  bool setPixel(int x, int y, Color c);
  // Clear (0, 0, 0, 0) outside the picture.
  Color getPixel(int x, int y) const;
  // Row by row from the bottom; false when the count is not width x height.
  bool setPixels(std::span<const Color> pixels);
  const std::vector<Color>& pixels() const { return pixels_; }

  // Marks the pixels as uploaded to the device.
  void apply();
  int uploadCount() const { return uploads_; }
  // Written since the last apply().
  bool hasPendingChanges() const { return pending_; }

 private:
  int width_;
  int height_;
  std::vector<Color> pixels_;
  int uploads_ = 0;
  bool pending_ = true;
};

}  // namespace platform

// Texture2D: a width x height picture in the layout a GPU takes: 8-bit RGBA, 4 bytes a pixel,
// rows packed from row 0 at the bottom. Pixel writes stay on this side until apply() hands
// them to the device; every apply() counts, and the count is what a back end compares to know
// it must upload again. Owned by whoever made it (a component, the asset database); materials
// and sprites refer to it through Ref<Texture2D>. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/math/Math.h"

namespace platform {

// How a texture is sampled between its texels, and past its edges.
enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };
enum class WrapMode : std::uint8_t { Repeat, Clamp };

class Texture2D final : public Object {
 public:
  // Sides are clamped to 0..kMaxSide, so bad data cannot ask for an absurd allocation.
  static constexpr int kMaxSide = 16384;
  static constexpr std::size_t kBytesPerPixel = 4;

  // Opaque white until written.
  Texture2D(int width, int height, std::string name = "Texture");

  int width() const { return width_; }
  int height() const { return height_; }

  // Each channel is clamped to 0..1 and rounded to the nearest of 256 steps (not a number
  // reads as 0). Ignored (false) outside the picture.
  bool setPixel(int x, int y, Color c);
  // The stored bytes over 255; clear (0, 0, 0, 0) outside the picture.
  Color getPixel(int x, int y) const;
  // Row by row from the bottom, converted as setPixel does; false when the count is not
  // width x height.
  bool setPixels(std::span<const Color> pixels);
  // Every pixel becomes `c`, converted as setPixel does.
  void fill(Color c);

  // The whole picture as the device takes it: width x height x 4 bytes, R G B A, row 0 (the
  // bottom) first.
  std::span<const std::uint8_t> pixelBytes() const { return bytes_; }
  // Replaces every byte; false when the count is not width x height x 4.
  bool setPixelBytes(std::span<const std::uint8_t> rgba);

  // Sampler state, read by the device when it draws (no apply() needed). Bilinear and
  // repeating unless set.
  FilterMode filterMode() const { return filter_; }
  void setFilterMode(FilterMode mode) { filter_ = mode; }
  WrapMode wrapMode() const { return wrap_; }
  void setWrapMode(WrapMode mode) { wrap_ = mode; }

  // Hands the pixels to the device.
  void apply();
  // How many times apply() ran: the texture's version for a back end.
  int uploadCount() const { return uploads_; }
  // Written since the last apply().
  bool hasPendingChanges() const { return pending_; }

 private:
  std::size_t offset(int x, int y) const;

  int width_;
  int height_;
  std::vector<std::uint8_t> bytes_;
  int uploads_ = 0;
  bool pending_ = true;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Repeat;
};

}  // namespace platform

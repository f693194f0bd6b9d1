/*
 * Normalises a render texture's size and depth before storing them, and moves the version on only
 * when a stored value really changes.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace platform {

namespace {

// Zero or less gives 0, 1 to 16 gives 16, and anything higher gives 24.
int depthOf(int bits) {
  if (bits <= 0) return 0;
  return bits <= 16 ? 16 : 24;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                             std::string name)
    : Object(std::move(name)),
      width_(std::clamp(width, 0, kMaxSide)),
      height_(std::clamp(height, 0, kMaxSide)),
      depthBits_(depthOf(depthBits)),
      format_(format) {}

void RenderTexture::setSize(int width, int height) {
  // Clamping comes before the comparison, so a request that clamps to the current size leaves the
  // version alone.
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ++version_;
}

void RenderTexture::setDepthBits(int bits) {
  bits = depthOf(bits);
  if (bits == depthBits_) return;
  depthBits_ = bits;
  ++version_;
}

void RenderTexture::setFormat(RenderTextureFormat format) {
  if (format == format_) return;
  format_ = format;
  ++version_;
}

}  // namespace platform

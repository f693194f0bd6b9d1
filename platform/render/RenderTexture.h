// RenderTexture: a picture that cameras draw into and materials show: a colour buffer of a
// size and format, with a depth buffer of its own unless asked for none. It holds no pixels on
// this side; a GPU back end makes the buffers, and remakes them when the version moves on (a
// new size or format). A camera names it as its target (Camera::setTargetTexture); a material
// shows it through a texture property (Material::setRenderTexture). Owned by whoever made it
// (the asset database, a component); cameras and materials refer to it through
// Ref<RenderTexture>. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/render/Texture2D.h"

namespace platform {

// How each colour texel is stored: 8 bits a channel, or half floats for values past 1.
enum class RenderTextureFormat : std::uint8_t { RGBA8, RGBAHalf };

class RenderTexture final : public Object {
 public:
  static constexpr int kMaxSide = Texture2D::kMaxSide;

  // Sides are clamped to 0..kMaxSide; depth bits as setDepthBits takes them.
  RenderTexture(int width, int height, int depthBits = 24,
                RenderTextureFormat format = RenderTextureFormat::RGBA8,
                std::string name = "RenderTexture");

  int width() const { return width_; }
  int height() const { return height_; }
  void setSize(int width, int height);
  // 0 (no depth buffer), 16 or 24; other numbers take the nearest of those at or above them,
  // up to 24.
  int depthBits() const { return depthBits_; }
  void setDepthBits(int bits);
  RenderTextureFormat format() const { return format_; }
  void setFormat(RenderTextureFormat format);

  // Sampler state where a material shows it: bilinear and clamped unless set. Trilinear
  // filtering samples as bilinear: the picture has no smaller levels.
  FilterMode filterMode() const { return filter_; }
  void setFilterMode(FilterMode mode) { filter_ = mode; }
  WrapMode wrapMode() const { return wrap_; }
  void setWrapMode(WrapMode mode) { wrap_ = mode; }

  // Moves on with every change of size, depth or format, so a back end remakes its buffers.
  std::uint64_t version() const { return version_; }

 private:
  int width_;
  int height_;
  int depthBits_ = 24;
  RenderTextureFormat format_ = RenderTextureFormat::RGBA8;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Clamp;
  std::uint64_t version_ = 1;
};

}  // namespace platform

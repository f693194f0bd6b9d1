// GlyphAtlas: the rasterised glyphs every label draws from, packed on shelves with a pixel of
// space around each into one RGBA texture (white, the coverage in alpha; row 0 at the
// bottom). When it is full it doubles its side up to kMaxSide, copying what it holds, and at
// its largest starts again empty; either way the texture is a new object and the generation
// moves on, since every uv laid out before is stale. A texture it gave up stays alive until
// the frame that used it has been drawn (two apply() calls), so commands made earlier in
// that frame still draw. Owned by the text system; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture2D.h"
#include "platform/text/detail/Font.h"

namespace platform::detail {

// Where a glyph lies in the texture (pixels from its bottom-left) and how it is placed on
// the pen (`left`, `top` as in GlyphBitmap). An empty one draws nothing.
struct AtlasSlot {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  bool empty() const { return width == 0 || height == 0; }
};

class GlyphAtlas {
 public:
  static constexpr int kFirstSide = 1024;
  static constexpr int kMaxSide = 4096;
  static constexpr int kPadding = 1;

  // Other sides than the defaults are for tests; both are powers of two.
  explicit GlyphAtlas(int firstSide = kFirstSide, int maxSide = kMaxSide);

  Texture2D& texture() { return *texture_; }
  int side() const { return side_; }
  std::uint64_t generation() const { return generation_; }
  // How many times it started again empty.
  std::uint64_t clears() const { return clears_; }
  std::size_t glyphCount() const { return slots_.size(); }

  const AtlasSlot* find(std::uint64_t key) const;
  // Writes `bitmap` into the texture and keeps it under `key`. When there is no room it
  // grows, or at kMaxSide empties itself if `mayClear`; null when the glyph still finds no
  // place (it is not kept then, so a later layout tries again).
  const AtlasSlot* add(std::uint64_t key, const GlyphBitmap& bitmap, bool mayClear);
  // Starts again empty, in a new texture of the same side.
  void clear();
  // Hands written pixels to the device and lets go of textures given up two calls ago.
  void apply();

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;  // where the next glyph goes
  };

  bool place(int width, int height, int& x, int& y);
  void grow();
  void replaceTexture(std::unique_ptr<Texture2D> next);
  void write(const GlyphBitmap& bitmap, int x, int y);

  std::unique_ptr<Texture2D> texture_;
  std::vector<std::unique_ptr<Texture2D>> givenUp_;   // since the last apply()
  std::vector<std::unique_ptr<Texture2D>> lastUsed_;  // given up before it: drawn once more
  std::unordered_map<std::uint64_t, AtlasSlot> slots_;
  std::vector<Shelf> shelves_;
  int side_;
  int maxSide_;
  int top_ = kPadding;  // the lowest row no shelf takes
  std::uint64_t generation_ = 1;
  std::uint64_t clears_ = 0;
};

}  // namespace platform::detail

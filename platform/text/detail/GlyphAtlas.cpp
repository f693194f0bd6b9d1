/*
 * Packs glyph bitmaps into one texture and remembers where each went. add() asks place() for room,
 * growing or clearing the atlas until there is some, then write() sets the pixels, which reach the
 * device at apply(). Growing and clearing both go through replaceTexture(), which keeps the old
 * texture for a while and moves the generation on. Slot pointers from find() and add() die at
 * clear(), so callers must copy what they keep.
 */
#include "platform/text/detail/GlyphAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform::detail {

namespace {

// White even where nothing is drawn, so bilinear filtering at a glyph's edge blends only alpha and
// brings in no dark fringe.
constexpr Color kNoInk{1.0f, 1.0f, 1.0f, 0.0f};

std::unique_ptr<Texture2D> makeAtlasTexture(int side) {
  auto texture = std::make_unique<Texture2D>(side, side, "Glyph atlas");
  texture->fill(kNoInk);
  texture->setFilterMode(FilterMode::Bilinear);
  texture->setWrapMode(WrapMode::Clamp);
  return texture;
}

}  // namespace

GlyphAtlas::GlyphAtlas(int firstSide, int maxSide)
    : texture_(makeAtlasTexture(firstSide)), side_(firstSide), maxSide_(maxSide) {}

const AtlasSlot* GlyphAtlas::find(std::uint64_t key) const {
  auto it = slots_.find(key);
  return it == slots_.end() ? nullptr : &it->second;
}

const AtlasSlot* GlyphAtlas::add(std::uint64_t key, const GlyphBitmap& bitmap, bool mayClear) {
  AtlasSlot slot{0, 0, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
  // A bitmap without pixels, or too big even for the largest side, is kept as an empty slot so
  // that find() answers for it next time. With maxSide_ 4096 and padding 1, a width of 4094 still
  // fits and 4095 does not.
  if (slot.empty() || bitmap.width + 2 * kPadding > maxSide_ ||
      bitmap.height + 2 * kPadding > maxSide_) {
    slot.width = slot.height = 0;
    return &slots_.insert_or_assign(key, slot).first->second;
  }
  // This ends because grow() reaches maxSide_ and a cleared atlas then has room for whatever
  // passed the size test above. Null is left for a full atlas that may not be cleared.
  while (!place(bitmap.width, bitmap.height, slot.x, slot.y)) {
    if (side_ < maxSide_) {
      grow();
    } else if (mayClear && !slots_.empty()) {
      clear();
    } else {
      return nullptr;
    }
  }
  write(bitmap, slot.x, slot.y);
  return &slots_.insert_or_assign(key, slot).first->second;
}

bool GlyphAtlas::place(int width, int height, int& x, int& y) {
  const int w = width + kPadding;
  const int h = height + kPadding;
  // A shelf takes glyphs from three quarters of its height up to all of it, so one size's
  // letters share a few shelves without wasting much above the short ones.
  for (Shelf& shelf : shelves_) {
    // A shelf 20 high takes heights 15 to 20: 15 * 4 = 60 is not below 20 * 3 = 60, while 14 * 4 =
    // 56 is.
    if (height > shelf.height || height * 4 < shelf.height * 3) continue;
    if (shelf.x + w > side_) continue;
    x = shelf.x;
    y = shelf.y;
    shelf.x += w;
    return true;
  }
  if (top_ + h > side_ || kPadding + w > side_) return false;
  shelves_.push_back(Shelf{top_, height, kPadding + w});
  x = kPadding;
  y = top_;
  top_ += h;
  return true;
}

void GlyphAtlas::grow() {
  const int next = std::min(side_ * 2, maxSide_);
  auto bigger = std::make_unique<Texture2D>(next, next, "Glyph atlas");
  bigger->setFilterMode(FilterMode::Bilinear);
  bigger->setWrapMode(WrapMode::Clamp);
  // The glyphs keep their places: the old picture becomes the new one's bottom-left corner.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(next) * next *
                                  Texture2D::kBytesPerPixel);
  for (std::size_t i = 0; i < bytes.size(); i += Texture2D::kBytesPerPixel) {
    bytes[i] = bytes[i + 1] = bytes[i + 2] = 255;
  }
  const std::span<const std::uint8_t> old = texture_->pixelBytes();
  const std::size_t oldRow = static_cast<std::size_t>(side_) * Texture2D::kBytesPerPixel;
  const std::size_t newRow = static_cast<std::size_t>(next) * Texture2D::kBytesPerPixel;
  // Copied row by row because the new texture's rows are longer. side_ must keep its old value
  // until this is done.
  for (int row = 0; row < side_; ++row) {
    std::memcpy(bytes.data() + row * newRow, old.data() + row * oldRow, oldRow);
  }
  bigger->setPixelBytes(bytes);
  side_ = next;
  replaceTexture(std::move(bigger));
}

void GlyphAtlas::clear() {
  slots_.clear();
  shelves_.clear();
  top_ = kPadding;
  ++clears_;
  replaceTexture(makeAtlasTexture(side_));
}

void GlyphAtlas::replaceTexture(std::unique_ptr<Texture2D> next) {
  givenUp_.push_back(std::move(texture_));
  texture_ = std::move(next);
  ++generation_;
}

void GlyphAtlas::write(const GlyphBitmap& bitmap, int x, int y) {
  // Bitmaps run from the top row down; the texture's row 0 is its bottom.
  for (int row = 0; row < bitmap.height; ++row) {
    // A bitmap 3 high placed at y 10 puts its top row at 12 and its last row at 10.
    const int ty = y + bitmap.height - 1 - row;
    const std::uint8_t* from =
        bitmap.coverage.data() + static_cast<std::size_t>(row) * bitmap.width;
    for (int col = 0; col < bitmap.width; ++col) {
      texture_->setPixel(x + col, ty, Color{1.0f, 1.0f, 1.0f, from[col] / 255.0f});
    }
  }
}

void GlyphAtlas::apply() {
  if (texture_->hasPendingChanges()) texture_->apply();
  // A texture replaced since the last apply() may hold glyphs written but not yet handed over,
  // which commands made earlier still draw.
  for (auto& texture : givenUp_) {
    if (texture->hasPendingChanges()) texture->apply();
  }
  lastUsed_.clear();
  std::swap(lastUsed_, givenUp_);
}

}  // namespace platform::detail

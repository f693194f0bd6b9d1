/*
 * Builds a sprite from a whole texture and maps its pixel region to texture coordinates and single
 * pixels. The region is kept in whole pixels and the lookups work from the texture's current size
 * at each call, so they fall back to defaults once the texture is gone.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/registry/TypeBuilder.h"

namespace platform {

Sprite::Sprite(std::string name, Ref<Texture2D> picture) : Object(std::move(name)) {
  // Without a picture the sprite keeps its name and the defaults: zero size and no texture.
  if (!picture) return;
  rect = SpriteRect{0, 0, picture->width(), picture->height()};
  size = Vec2(static_cast<float>(rect.width), static_cast<float>(rect.height));
  texture = std::move(picture);
}

UvRect Sprite::uvRect() const {
  const Texture2D* t = texture.get();
  // A texture with an empty side takes the same way out, since the divisions below need both sides
  // above zero.
  if (t == nullptr || t->width() <= 0 || t->height() <= 0) return UvRect{};
  const auto w = static_cast<float>(t->width());
  const auto h = static_cast<float>(t->height());
  const auto x = static_cast<float>(rect.x);
  const auto y = static_cast<float>(rect.y);
  // With a texture 256 wide, a region at x 64 and 128 wide spans 64 / 256 = 0.25 to 192 / 256 =
  // 0.75.
  return UvRect{Vec2(x / w, y / h), Vec2((x + static_cast<float>(rect.width)) / w,
                                         (y + static_cast<float>(rect.height)) / h)};
}

Vec2 Sprite::borderFrame() const {
  if (hasTexture()) return Vec2(static_cast<float>(rect.width), static_cast<float>(rect.height));
  return size;
}

Color Sprite::pixel(int x, int y) const {
  const Texture2D* t = texture.get();
  if (t == nullptr || x < 0 || y < 0 || x >= rect.width || y >= rect.height) return kColorClear;
  // A region that reaches past its texture reads clear there.
  const long long px = static_cast<long long>(rect.x) + x;
  // Added in 64 bits, so a large region corner plus the offset cannot overflow int.
  const long long py = static_cast<long long>(rect.y) + y;
  if (px >= t->width() || py >= t->height()) return kColorClear;
  return t->getPixel(static_cast<int>(px), static_cast<int>(py));
}

void SpriteRect::describeRecord(RecordBuilder<SpriteRect>& r) {
  r.name("SpriteRect")
      .member("x", &SpriteRect::x)
      .member("y", &SpriteRect::y)
      .member("width", &SpriteRect::width)
      .member("height", &SpriteRect::height);
}

void Sprite::describe(TypeBuilder<Sprite>& t) {
  t.name("Sprite");
  t.field("color", &Sprite::color);
  t.field("size", &Sprite::size);
  t.field("texture", &Sprite::texture);
  t.field("rect", &Sprite::rect);
  t.field("border", &Sprite::border);
}

}  // namespace platform

/*
 * Builds a Sprite from its JSON fields, or adds faults and returns null. The order of the steps
 * matters, since each leans on the ones before: the region is checked against the texture, the
 * size defaults to the region's, and the border must fit the frame that results. Reads go through
 * the JsonFields helpers, except for the region, which is decoded from a Value with the type's own
 * codec.
 */
#include "platform/assets/SpriteAsset.h"

#include "platform/assets/detail/JsonFields.h"
#include "platform/core/registry/ValueCodec.h"

namespace platform {

namespace {

// The region of `texture` a sprite shows: all of it unless "rect" says otherwise, and never
// past its sides.
bool readRegion(const detail::FieldSet& f, const Texture2D& texture, AssetDatabase& assets,
                DataFaults& faults, SpriteRect& out) {
  const nlohmann::json* r = f.find("rect");
  if (r == nullptr) {
    out = SpriteRect{0, 0, texture.width(), texture.height()};
    return true;
  }
  // Built on the first call and shared by later ones.
  static const TypeDescPtr rectDesc = ValueCodec<SpriteRect>::desc();
  Value v;
  SpriteRect rect;
  if (!assets.readValue(*r, *rectDesc, f.path("rect"), faults, v)) return false;
  if (!ValueCodec<SpriteRect>::decode(v, rect)) {
    faults.add(f.path("rect"), "expects {\"x\", \"y\", \"width\", \"height\"} in pixels");
    return false;
  }
  // In 64 bits, so a corner far out cannot wrap back inside.
  const long long right = static_cast<long long>(rect.x) + rect.width;
  const long long top = static_cast<long long>(rect.y) + rect.height;
  // right and top are exclusive edges, so touching the side is allowed: in a texture 64 wide, x 32
  // with width 32 gives 64 and passes, while x 33 gives 65 and fails.
  if (rect.x < 0 || rect.y < 0 || rect.width < 1 || rect.height < 1 || right > texture.width() ||
      top > texture.height()) {
    faults.add(f.path("rect"), "must lie inside the " + std::to_string(texture.width()) + " x " +
                                   std::to_string(texture.height()) +
                                   " texture and hold at least one pixel");
    return false;
  }
  out = rect;
  return true;
}

// The borders a sliced image keeps: none negative, and each pair fitting across the region
// the sprite shows (its size without a texture).
bool readBorder(const nlohmann::json& json, const std::string& path, const Sprite& sprite,
                AssetDatabase& assets, DataFaults& faults, Vec4& out) {
  Vec4 border{0.0f};
  if (!detail::readVec4(json, path, assets, faults, border)) return false;
  if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0) {
    faults.add(path, "borders in pixels are not negative");
    return false;
  }
  const Vec2 frame = sprite.borderFrame();
  // x pairs with z (left, right) and y with w (bottom, top). Filling the frame exactly is allowed:
  // across 32 pixels, 20 + 12 passes and 20 + 13 does not.
  if (border.x + border.z > frame.x || border.y + border.w > frame.y) {
    faults.add(path,
               "must fit across the sprite: left + right at most its width, bottom + top "
               "at most its height");
    return false;
  }
  out = border;
  return true;
}

}  // namespace

std::unique_ptr<Object> loadSpriteAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& assets, DataFaults& faults) {
  // Sprite's registered field names, so the file reads like the type.
  detail::FieldSet f(fields, at, faults, {"color", "size", "texture", "rect", "border"},
                     "a sprite");
  auto sprite = std::make_unique<Sprite>();
  // No early return is needed for a value that is not an object: find() then gives null for every
  // name, the steps below are skipped, and the function ends at the !ok test.
  bool ok = f.isObject();
  if (const nlohmann::json* c = f.find("color")) {
    ok = detail::readColor(*c, f.path("color"), assets, faults, sprite->color) && ok;
  }
  // Records that the file gave a size, which the value cannot show: an explicit [0, 0] must stay
  // and not be replaced by the region's size.
  bool sized = false;
  if (const nlohmann::json* s = f.find("size")) {
    if (detail::readVec2(*s, f.path("size"), assets, faults, sprite->size)) {
      if (sprite->size.x < 0 || sprite->size.y < 0) {
        faults.add(f.path("size"), "a size in pixels is not negative");
        ok = false;
      }
      sized = true;
    } else {
      ok = false;
    }
  }
  if (const nlohmann::json* t = f.find("texture")) {
    static const TypeDescPtr textureDesc = ValueCodec<Ref<Texture2D>>::desc();
    Ref<Object> texture;
    if (!detail::readAsset(*t, f.path("texture"), *textureDesc, assets, faults, texture)) {
      ok = false;
    } else {
      // A null reference also reads without a fault and leaves the sprite with no texture, so the
      // code below tests the texture itself and not whether the field was present.
      sprite->texture = texture.as<Texture2D>();
    }
  }
  if (sprite->texture) {
    if (readRegion(f, *sprite->texture, assets, faults, sprite->rect)) {
      // As large as its region unless the file gives a size.
      if (!sized) {
        sprite->size =
            Vec2(static_cast<float>(sprite->rect.width), static_cast<float>(sprite->rect.height));
      }
    } else {
      ok = false;
    }
  } else if (f.find("rect") != nullptr && ok) {
    // Asked only while ok holds; if the texture had failed to load, this fault would wrongly
    // suggest that the file names none.
    faults.add(f.path("rect"), "a region needs a \"texture\" to lie in");
    ok = false;
  }
  // Must come after texture, region and size are settled, because readBorder measures against the
  // sprite as built so far. After a fault that frame could be wrong, so the border is not checked
  // at all.
  if (const nlohmann::json* b = f.find("border"); b != nullptr && ok) {
    ok = readBorder(*b, f.path("border"), *sprite, assets, faults, sprite->border);
  }
  if (!ok) return nullptr;
  return sprite;
}

}  // namespace platform

#include "platform/assets/SpriteAsset.h"

#include "platform/assets/detail/JsonFields.h"

namespace platform {

std::unique_ptr<Object> loadSpriteAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& assets, DataFaults& faults) {
  // Sprite's registered field names, so the file reads like the type.
  detail::FieldSet f(fields, at, faults, {"color", "size"}, "a sprite");
  auto sprite = std::make_unique<Sprite>();
  bool ok = f.isObject();
  if (const nlohmann::json* c = f.find("color")) {
    ok = detail::readColor(*c, f.path("color"), assets, faults, sprite->color) && ok;
  }
  if (const nlohmann::json* s = f.find("size")) {
    if (detail::readVec2(*s, f.path("size"), assets, faults, sprite->size)) {
      if (sprite->size.x < 0 || sprite->size.y < 0) {
        faults.add(f.path("size"), "a size in pixels is not negative");
        ok = false;
      }
    } else {
      ok = false;
    }
  }
  if (!ok) return nullptr;
  return sprite;
}

}  // namespace platform

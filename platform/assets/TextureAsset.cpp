#include "platform/assets/TextureAsset.h"

#include "platform/assets/detail/JsonFields.h"

namespace platform {

std::unique_ptr<Object> loadTextureAsset(const nlohmann::json& fields, const std::string& at,
                                         AssetDatabase& assets, DataFaults& faults) {
  detail::FieldSet f(fields, at, faults, {"width", "height", "color"}, "a texture");
  int sides[2] = {0, 0};
  const char* names[2] = {"width", "height"};
  bool ok = f.isObject();
  for (int i = 0; i < 2 && f.isObject(); ++i) {
    if (!f.require(names[i]) ||
        !detail::readInt(*f.find(names[i]), f.path(names[i]), faults, sides[i])) {
      ok = false;
      continue;
    }
    // The texture would clamp silently; bad data should say so instead.
    if (sides[i] < 1 || sides[i] > kMaxAssetTextureSide) {
      faults.add(f.path(names[i]), "must lie in 1.." + std::to_string(kMaxAssetTextureSide) +
                                       ", not " + std::to_string(sides[i]));
      ok = false;
    }
  }
  Color fill = kColorWhite;
  if (const nlohmann::json* c = f.find("color")) {
    ok = detail::readColor(*c, f.path("color"), assets, faults, fill) && ok;
  }
  if (!ok) return nullptr;
  auto texture = std::make_unique<Texture2D>(sides[0], sides[1]);
  texture->fill(fill);
  // Complete once loaded, as a texture read from a file is: a back end uploads what was applied.
  texture->apply();
  return texture;
}

}  // namespace platform

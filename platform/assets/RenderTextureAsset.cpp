/*
 * Turns the JSON fields of a render texture into a RenderTexture, or adds faults and returns null.
 * The checks run on after one fails, so a single load reports a bad width, depth and format
 * together. The object is built only once all of them have passed.
 */
#include "platform/assets/RenderTextureAsset.h"

#include "platform/assets/TextureAsset.h"
#include "platform/assets/detail/JsonFields.h"

namespace platform {

std::unique_ptr<Object> loadRenderTextureAsset(const nlohmann::json& fields, const std::string& at,
                                               AssetDatabase& /*assets*/, DataFaults& faults) {
  detail::FieldSet f(fields, at, faults, {"width", "height", "depth", "format"},
                     "a render texture");
  if (!f.isObject()) return nullptr;
  bool ok = true;
  int sides[2] = {0, 0};
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    if (!f.require(names[i]) ||
        !detail::readInt(*f.find(names[i]), f.path(names[i]), faults, sides[i])) {
      ok = false;
      continue;
    }
    if (sides[i] < 1 || sides[i] > kMaxAssetTextureSide) {
      faults.add(f.path(names[i]), "must lie in 1.." + std::to_string(kMaxAssetTextureSide) +
                                       ", not " + std::to_string(sides[i]));
      ok = false;
    }
  }
  int depth = 24;
  if (const nlohmann::json* d = f.find("depth")) {
    if (!detail::readInt(*d, f.path("depth"), faults, depth)) {
      ok = false;
    } else if (depth != 0 && depth != 16 && depth != 24) {
      // The device would round it; bad data should say so instead.
      faults.add(f.path("depth"), "must be 0, 16 or 24 bits, not " + std::to_string(depth));
      ok = false;
    }
  }
  int format = 0;
  if (const nlohmann::json* c = f.find("format")) {
    // The index readName gives is cast straight to RenderTextureFormat below, so this list must
    // keep the enum's order: "RGBAHalf" gives 1, and an absent "format" stays 0 like "RGBA8". The
    // read stands left of && so that it still runs after an earlier fault.
    ok = detail::readName(*c, f.path("format"), {"RGBA8", "RGBAHalf"}, faults, format) && ok;
  }
  if (!ok) return nullptr;
  return std::make_unique<RenderTexture>(sides[0], sides[1], depth,
                                         static_cast<RenderTextureFormat>(format));
}

}  // namespace platform

// Render texture assets: a picture that a camera draws into (its "targetTexture") and that
// materials show like any texture. The asset database owns the loaded render texture; every
// camera and material that names the asset shares it.
//
//   {"type": "RenderTexture", "fields": {"width": 640, "height": 360, "depth": 24,
//                                        "format": "RGBA8"}}
//
// Width and height are required, each 1..kMaxAssetTextureSide. "depth" is the depth buffer's
// bits, 0 (none), 16 or 24 (the default); "format" the colour's, "RGBA8" (the default) or
// "RGBAHalf".
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/render/RenderTexture.h"

namespace platform {

// The AssetDatabase::JsonLoader for "RenderTexture".
std::unique_ptr<Object> loadRenderTextureAsset(const nlohmann::json& fields, const std::string& at,
                                               AssetDatabase& assets, DataFaults& faults);

}  // namespace platform

// Texture assets: a picture of one fill colour, or one read from a PNG file of the content
// ({"file": "textures/grid.png"}, see PngAsset.h). The asset database owns the loaded texture.
//
//   {"type": "Texture2D", "fields": {"width": 64, "height": 32, "color": "#336699"}}
//
// Width and height are required, each 1..kMaxAssetTextureSide; the colour defaults to white.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/render/Texture2D.h"

namespace platform {

// Data may not ask for more than this per side: 4096 x 4096 pixels are already 64 MiB.
inline constexpr int kMaxAssetTextureSide = 4096;

// The AssetDatabase::JsonLoader for "Texture2D".
std::unique_ptr<Object> loadTextureAsset(const nlohmann::json& fields, const std::string& at,
                                         AssetDatabase& assets, DataFaults& faults);

}  // namespace platform

// Sprite assets: a picture as the interface shows it: a colour and a size in pixels, a region
// of a texture asset, or a bare .png file showing all of its picture (see PngAsset.h). The
// asset database owns the loaded sprite; the texture stays the texture asset's.
//
//   {"type": "Sprite", "name": "StarFull", "fields": {"color": "#FFD700", "size": [64, 64]}}
//   {"type": "Sprite", "fields": {"texture": {"asset": "textures/stars.json"},
//                                 "rect": {"x": 0, "y": 32, "width": 32, "height": 32},
//                                 "border": [8, 8, 8, 8]}}
//
// Every field is optional (white, 0 x 0, no texture, no border). A region lies inside its
// texture, holds at least one pixel, and defaults to the whole texture; the size defaults to
// the region's; sizes are not negative. Borders (left, bottom, right, top, in pixels, for
// sliced images) are not negative and fit across the region (the size without a texture).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/ui/Sprite.h"

namespace platform {

// The AssetDatabase::JsonLoader for "Sprite".
std::unique_ptr<Object> loadSpriteAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& assets, DataFaults& faults);

}  // namespace platform

// Sprite assets: a picture as the interface shows it: a colour and a size in pixels, or a
// bare .png file with its pixels (see PngAsset.h). The asset database owns the loaded sprite.
//
//   {"type": "Sprite", "name": "StarFull", "fields": {"color": "#FFD700", "size": [64, 64]}}
//
// Both fields are optional (white, 0 x 0); sizes are not negative.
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

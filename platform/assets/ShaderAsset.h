// Shader assets: a shader that scene data refers to directly (a component's shader field),
// described by its name and its passes in order. The asset database owns the loaded shader;
// it is not added to the run's ShaderLibrary, so material assets still name library shaders.
//
//   {"type": "Shader", "fields": {"name": "Custom/DeferredLight", "passes": ["Light", "Shape"],
//                                 "properties": {"_Strength": 1}}}
//
// "name" is required and not empty; "passes" (default one pass, "Main") is a list of 1 to
// kMaxShaderPasses distinct non-empty names; "properties" gives float defaults.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/render/Shader.h"

namespace platform {

inline constexpr std::size_t kMaxShaderPasses = 16;

// The AssetDatabase::JsonLoader for "Shader".
std::unique_ptr<Object> loadShaderAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& assets, DataFaults& faults);

}  // namespace platform

// Material assets: a material made from a shader of the run's ShaderLibrary, then given
// property values by name. The asset database owns the loaded material; renderers refer to it.
//
//   {"type": "Material", "fields": {
//     "shader": "Builtin/Lit",
//     "floats": {"_Glossiness": 0.4},   "ints": {"_Cull": 2},
//     "vectors": {"Vector3_BB28AB1D": [0, 1, 0, 0]},
//     "colors": {"_BaseColor": "#FF8000", "_EmissionColor": [0, 0, 0, 1]},
//     "textures": {"_BaseMap": {"texture": {"asset": "textures/grid.json"},
//                               "offset": [0, 0], "scale": [2, 2]},
//                  "_EmissionMap": {"asset": "textures/glow.json"}},
//     "keywords": ["_EMISSION"],
//     "instancing": true}}
//
// A texture may also name a render texture asset: the property then shows what the camera
// that targets it drew. Only "shader" is required; an unknown shader is a fault. A property the
// shader declares must be set with its own kind (a colour is not a float, a texture is neither),
// and no property may be set twice. Undeclared names are kept, as materials accept any property.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace platform {

// An AssetDatabase::JsonLoader for "Material" once bound to a shader library.
std::unique_ptr<Object> loadMaterialAsset(const nlohmann::json& fields, const std::string& at,
                                          AssetDatabase& assets, DataFaults& faults,
                                          const ShaderLibrary& shaders);

}  // namespace platform

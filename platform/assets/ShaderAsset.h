// Shader assets: a shader that scene data refers to directly (a component's shader field),
// described by its name, its passes in order, the GLSL sources of its program and the keywords
// that program knows. The asset database owns the loaded shader; it is not added to the run's
// ShaderLibrary, so material assets still name library shaders.
//
//   {"type": "Shader", "fields": {
//      "name": "Custom/DeferredLight",
//      "vertex": "shaders/custom_light.vert", "fragment": "shaders/custom_light.frag",
//      "passes": ["Light", {"name": "Shape", "fragment": "shaders/custom_light_shape.frag"}],
//      "keywords": ["_SOFT_EDGES"],
//      "properties": {"_Strength": 1}}}
//
// "name" is required and not empty; "passes" (default one pass, "Main") is a list of 1 to
// kMaxShaderPasses distinct non-empty names, each a name or {"name", "vertex", "fragment"};
// "properties" gives float defaults. "vertex" and "fragment" are content paths of GLSL files
// (see ShaderProgram for how they are written), read through the asset database; beside the
// shader they serve every pass that names none of its own, and a pass may take one from the
// shader and one of its own. A pass has both sources or none. "keywords" lists up to
// kMaxShaderKeywords distinct names a #define can take (not reserved by GLSL: no "GL_" start,
// no "__").
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/render/Shader.h"

namespace platform {

inline constexpr std::size_t kMaxShaderPasses = 16;
inline constexpr std::size_t kMaxShaderKeywords = 32;
// A source file larger than this is refused unread.
inline constexpr std::size_t kMaxShaderSourceBytes = 256 * 1024;

// A GLSL file of the content folder (.vert, .frag, .glsl) as shader assets name it: its text,
// at most kMaxShaderSourceBytes, not blank, and with no #version line.
class ShaderSourceFile final : public Object {
 public:
  std::string text;
};

// The AssetDatabase::FileLoader for GLSL files.
Status loadShaderSourceFile(const std::filesystem::path& file, std::unique_ptr<Object>& out);

// The AssetDatabase::JsonLoader for "Shader".
std::unique_ptr<Object> loadShaderAsset(const nlohmann::json& fields, const std::string& at,
                                        AssetDatabase& assets, DataFaults& faults);

}  // namespace platform

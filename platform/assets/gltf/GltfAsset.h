// The ".gltf" and ".glb" file kinds of the asset database: a Model read from the file, named
// after it. What the reader skips (a primitive that is not triangles, a texture that does not
// decode) is logged as a warning with the file. A file that cannot be read at all is a fault, or,
// with stand-ins on, is replaced by a placeholder: one node named after the file drawing a cube
// with a plain white material, so a scene naming a broken model still shows where it stands.
// Main thread only, as the asset database.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/data/Model.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/Shader.h"

namespace platform {

class Log;

// A placeholder model: one node `name` drawing a unit cube in white.
std::unique_ptr<Model> placeholderModel(const std::string& name, const Shader& lit);

// Registers the loaders for ".gltf", ".glb" and their upper-case spellings; `lit` and `log`
// must outlive `assets`.
void addGltfFileLoaders(AssetDatabase& assets, const Shader& lit, Log& log);

}  // namespace platform

// Mesh assets: the built-in primitives and small meshes written out as vertex and index
// lists. The asset database owns every loaded mesh; each load of a built-in makes a mesh of
// its own, so releasing it frees only that one.
//
//   {"asset": "builtin:cube"}   (also "builtin:sphere", "builtin:quad")
//
//   {"type": "Mesh", "fields": {
//     "positions": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
//     "normals":   [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1]],
//     "uvs":       [[0, 0], [1, 0], [1, 1], [0, 1]],
//     "triangles": [0, 2, 1, 0, 3, 2]}}
//
// "positions" is required; normals and uvs are optional and, when given, one per position.
// Either "triangles" (one sub-mesh) or "subMeshes" (a list of index lists, one per
// sub-mesh) gives the indices, which must be whole triangles of existing vertices.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/AssetDatabase.h"
#include "platform/render/Mesh.h"

namespace platform {

// The AssetDatabase::JsonLoader for "Mesh".
std::unique_ptr<Object> loadMeshAsset(const nlohmann::json& fields, const std::string& at,
                                      AssetDatabase& assets, DataFaults& faults);

// Adds "builtin:cube", "builtin:sphere" and "builtin:quad".
void addBuiltinMeshes(AssetDatabase& assets);

}  // namespace platform

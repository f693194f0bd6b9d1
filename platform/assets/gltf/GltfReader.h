// Reads glTF 2.0 models (a .gltf JSON file, or a binary .glb) into a Model: meshes with their
// sub-meshes, materials on the built-in lit shader, textures, the node tree and the animations.
// The file is never trusted: every index, range, count and number is checked before anything is
// read, and a file over the limits is refused. Faults name the file (the DataFaults' file) and
// the JSON path of what is wrong; a model with faults must not be used. Stateless; any thread
// may read a model, as long as the shader outlives it.
//
// Handedness: glTF is right-handed and the engine left-handed, both +Y up. The reader mirrors
// z: positions, normals and translations get (x, y, -z), rotations (x, y, z, w) become
// (-x, -y, z, w), matrices M * m * M with M = diag(1, 1, -1). A node at +x stays at +x and a
// model's front (glTF's +z) faces -z, towards a default camera that looks along +z. The mirror
// turns every triangle over, so the second and third corners of each are swapped: the faces
// the file shows as fronts stay the engine's fronts (wound as its own cube). Texture coordinates
// get v = 1 - v (glTF's rows start at the top).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/data/Model.h"
#include "platform/data/DataFaults.h"
#include "platform/render/Shader.h"

namespace platform {

struct GltfLimits {
  std::size_t maxFileBytes = std::size_t{64} << 20;  // the model file, and each file it names
  std::size_t maxNodes = 65536;
  std::size_t maxMeshes = 4096;
  std::size_t maxAccessors = 65536;
  std::size_t maxVertices = 4'000'000;  // all the model's meshes together
  std::size_t maxIndices = 12'000'000;  // the same for triangle corners
  std::size_t maxKeys = 1'000'000;      // keys of all the animations together
  std::size_t maxImages = 256;
  std::size_t maxNodeDepth = 64;  // nodes inside one another
  std::size_t maxJsonDepth = 64;  // JSON objects and arrays inside one another
};

// Where the model's own files are looked for: `folder` is the model file's folder, and a file
// it names must stay inside `root` (the content folder). An empty root refuses every file the
// model names (a model read from memory must then embed everything).
struct GltfSource {
  std::filesystem::path folder;
  std::filesystem::path root;
};

// Reads the bytes of a whole .gltf or .glb file into `out` (the binary kind is known by its
// header). False, with faults, when the model cannot be had; warnings for what is skipped (a
// primitive that is not triangles, a texture that does not decode, morph weights).
bool readGltfModel(std::span<const std::uint8_t> file, const GltfSource& source, const Shader& lit,
                   Model& out, DataFaults& faults, const GltfLimits& limits = {});
// The same for a file on disk, read whole first (a regular file only, at most the limit).
bool readGltfModelFile(const std::filesystem::path& file, const std::filesystem::path& root,
                       const Shader& lit, Model& out, DataFaults& faults,
                       const GltfLimits& limits = {});

}  // namespace platform

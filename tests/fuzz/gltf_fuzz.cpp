// Feeds one .glb or .gltf file to the model reader, with no folder to read other files from.
// Whatever it accepts must be a sound model: every index in range, one material per sub-mesh,
// clips that validate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/assets/gltf/GltfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const platform::ShaderLibrary shaders;
  const platform::Shader& lit = *shaders.find(platform::kShaderLit);
  platform::Model model("fuzz");
  platform::DataFaults faults("fuzz.glb");
  if (!platform::readGltfModel(std::span(data, size), {}, lit, model, faults)) return 0;
  const auto nodes = static_cast<int>(model.nodes().size());
  for (const platform::ModelNode& n : model.nodes()) {
    if (n.mesh >= static_cast<int>(model.meshes().size())) std::abort();
    for (int c : n.children) {
      if (c < 0 || c >= nodes) std::abort();
    }
  }
  for (int r : model.roots()) {
    if (r < 0 || r >= nodes) std::abort();
  }
  for (const platform::ModelMesh& m : model.meshes()) {
    if (m.mesh == nullptr || static_cast<int>(m.materials.size()) != m.mesh->subMeshCount()) {
      std::abort();
    }
    for (std::uint32_t i : m.mesh->indices()) {
      if (i >= m.mesh->vertexCount()) std::abort();
    }
  }
  for (const auto& clip : model.clips()) {
    if (!clip->validate()) std::abort();
  }
  (void)model.nodePaths();
  return 0;
}

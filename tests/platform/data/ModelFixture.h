// Models made in code, as a model file's reader gives them, and a ".glb" loader that reads
// which one a file holds from its text ("heart", "chain"; anything else does not decode), with
// a one-node stand-in for the rest.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/data/Model.h"
#include "platform/data/AssetDatabase.h"
#include "platform/render/Shader.h"

namespace platform::test {

inline const Shader& plainShader() {
  static const Shader shader([] {
    ShaderDesc desc;
    desc.name = "Test/Plain";
    return desc;
  }());
  return shader;
}

inline int addMesh(Model& model, int subMeshes) {
  ModelMesh m;
  m.mesh = std::make_unique<Mesh>(Mesh::cube());
  for (int i = 0; i < subMeshes; ++i) {
    model.materials_.push_back(std::make_unique<Material>(plainShader()));
    m.materials.emplace_back(model.materials_.back().get());
  }
  model.meshes_.push_back(std::move(m));
  return static_cast<int>(model.meshes_.size()) - 1;
}

inline int addNode(Model& model, std::string name, int parent = -1, int mesh = -1) {
  ModelNode n;
  n.name = std::move(name);
  n.mesh = mesh;
  model.nodes_.push_back(std::move(n));
  const int index = static_cast<int>(model.nodes_.size()) - 1;
  if (parent < 0) {
    model.roots_.push_back(index);
  } else {
    model.nodes_[static_cast<std::size_t>(parent)].children.push_back(index);
  }
  return index;
}

// Body (a one-material mesh, at (0, 1, 0), scale 3) holding Ventricle (a two-material mesh)
// and Valve (nothing drawn); then Base (turned 90 degrees about y).
inline std::unique_ptr<Model> heartModel() {
  auto model = std::make_unique<Model>("heart");
  const int body = addNode(*model, "Body", -1, addMesh(*model, 1));
  model->nodes_[static_cast<std::size_t>(body)].position = Vec3(0, 1, 0);
  model->nodes_[static_cast<std::size_t>(body)].scale = Vec3(3, 3, 3);
  addNode(*model, "Ventricle", body, addMesh(*model, 2));
  addNode(*model, "Valve", body);
  const int base = addNode(*model, "Base");
  model->nodes_[static_cast<std::size_t>(base)].rotation = fromEuler(Vec3(0, 90, 0));
  return model;
}

// Nodes inside one another, `depth` of them.
inline std::unique_ptr<Model> chainModel(int depth) {
  auto model = std::make_unique<Model>("chain");
  for (int i = 0; i < depth; ++i) addNode(*model, "Link", i - 1);
  return model;
}

inline void addTestModelLoader(AssetDatabase& assets) {
  assets.addFileLoader(
      ".glb",
      [](const std::filesystem::path& file, std::unique_ptr<Object>& out) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text == "heart") {
          out = heartModel();
        } else if (text == "chain") {
          out = chainModel(80);
        } else {
          return Status::fail("not a glTF file");
        }
        return Status::ok();
      },
      [](AssetDatabase&) -> std::unique_ptr<Object> {
        auto model = std::make_unique<Model>("placeholder");
        addNode(*model, "Placeholder", -1, addMesh(*model, 1));
        return model;
      });
}

}  // namespace platform::test

// Model: a 3D model as a file brings it (glTF 2.0, .gltf or .glb): its meshes (the primitives of
// one glTF mesh are the sub-meshes of one engine mesh), the materials each mesh draws with, one
// per sub-mesh, the textures they show, the node tree (names, transforms, the mesh a node draws)
// and its animations as clips whose tracks name nodes by their path from the model's root ("Body/
// Arm"). A scene object that names a model gets the model's root nodes, with their subtrees, as
// children. The asset database owns the model, and the model owns everything in it; main thread
// only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace platform {

struct ModelNode {
  std::string name;  // unique among its siblings; a node the file leaves unnamed is "Node <i>"
  Vec3 position{0.0f};
  Quat rotation = quatIdentity();
  Vec3 scale{1.0f};
  int mesh = -1;              // into Model::meshes(); -1: the node draws nothing
  std::vector<int> children;  // into Model::nodes(), in the file's order
};

struct ModelMesh {
  std::unique_ptr<Mesh> mesh;
  std::vector<Ref<Material>> materials;  // one per sub-mesh, owned by the model
};

class Model final : public Object {
 public:
  explicit Model(std::string name) : Object(std::move(name)) {}

  const std::vector<ModelNode>& nodes() const { return nodes_; }
  // The nodes a scene object gets as children, in order.
  const std::vector<int>& roots() const { return roots_; }
  const std::vector<ModelMesh>& meshes() const { return meshes_; }
  // By the file's animation names ("Animation <i>" for unnamed ones), in the file's order.
  const std::vector<std::unique_ptr<AnimationClip>>& clips() const { return clips_; }
  const AnimationClip* clip(std::string_view name) const {
    for (const auto& c : clips_) {
      if (c->name() == name) return c.get();
    }
    return nullptr;
  }
  // Every node's path from the model's root ("Body/Arm"), in node order.
  std::vector<std::string> nodePaths() const {
    std::vector<std::string> paths(nodes_.size());
    std::vector<std::pair<int, std::string>> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.emplace_back(*it, "");
    while (!stack.empty()) {
      auto [index, parent] = stack.back();
      stack.pop_back();
      const ModelNode& n = nodes_[static_cast<std::size_t>(index)];
      std::string path = parent.empty() ? n.name : parent + "/" + n.name;
      for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.emplace_back(*c, path);
      paths[static_cast<std::size_t>(index)] = std::move(path);
    }
    return paths;
  }

  // Filled by the reader: nodes form a forest (each node under at most one parent, no cycles),
  // every index is in range.
  std::vector<ModelNode> nodes_;
  std::vector<int> roots_;
  std::vector<ModelMesh> meshes_;
  std::vector<std::unique_ptr<Material>> materials_;
  std::vector<std::unique_ptr<Texture2D>> textures_;
  std::vector<std::unique_ptr<AnimationClip>> clips_;
};

}  // namespace platform

// OwnedMesh: a component that owns a mesh made at run time (a slice piece, a generated
// shape), so the mesh lives exactly as long as its scene object; the MeshFilter beside it
// refers to it. A cloned object gets its own copy, and its MeshFilter is pointed at that
// copy when the clone wakes. Not registered for scene data: there is nothing in it that data
// could set, and a registered type would be cloned empty. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Mesh.h"

namespace platform {

class OwnedMesh final : public Component {
 public:
  OwnedMesh() = default;
  explicit OwnedMesh(Mesh mesh) : mesh_(std::move(mesh)) {}
  // A deep copy; remembers the original's mesh so the clone's filter can be moved over.
  OwnedMesh(const OwnedMesh& other);

  Mesh& mesh() { return mesh_; }
  const Mesh& mesh() const { return mesh_; }
  Ref<Mesh> meshRef() { return Ref<Mesh>(&mesh_); }

  void awake() override;

 private:
  Mesh mesh_;
  Ref<const Mesh> copiedFrom_;  // set on a copy until it has claimed its filter
};

}  // namespace platform

#include "platform/packages/slicer/OwnedMesh.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshFilter.h"

namespace platform {

OwnedMesh::OwnedMesh(const OwnedMesh& other)
    : Component(other), mesh_(other.mesh_), copiedFrom_(&other.mesh_) {}

void OwnedMesh::awake() {
  if (!copiedFrom_) return;
  // A clone's filter still points at the original's mesh, which dies with the original.
  for (MeshFilter* filter : sceneObject().getComponents<MeshFilter>()) {
    if (filter->mesh == copiedFrom_) filter->mesh = meshRef();
  }
  copiedFrom_.reset();
}

}  // namespace platform

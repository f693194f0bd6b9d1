/*
 * Cuts an object's mesh along a world-space plane and puts two new objects in its place.
 * sliceObject carries the plane into mesh space, lets cutMesh do the geometry, then has makePiece
 * build each half. The target is changed last, so each early return leaves it untouched.
 */
#include "platform/packages/slicer/MeshSlicer.h"

#include <cmath>
#include <string>
#include <utility>

#include <glm/mat3x3.hpp>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/packages/slicer/OwnedMesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

// Copying the local pose under the same parent gives the piece the original's world placement
// without decomposing a matrix.
SceneObject& makePiece(SceneObject& original, const std::string& suffix, Mesh mesh,
                       const std::vector<Ref<Material>>& materials) {
  const Transform& from = original.transform();
  SceneObject& piece = original.scene().createObject(original.name() + suffix, from.parent());
  piece.transform().setLocalPosition(from.localPosition());
  piece.transform().setLocalRotation(from.localRotation());
  piece.transform().setLocalScale(from.localScale());
  piece.setTag(original.tag());
  piece.setLayer(original.layer());
  // The mesh moves into its component first, so the filter refers to its final home and not to the
  // parameter.
  OwnedMesh& owned = piece.addComponent<OwnedMesh>(std::move(mesh));
  piece.addComponent<MeshFilter>().mesh = owned.meshRef();
  piece.addComponent<MeshRenderer>().setSharedMaterials(materials);
  return piece;
}

}  // namespace

SliceResult sliceObject(SceneObject& target, Vec3 planePoint, Vec3 planeNormal,
                        const Ref<Material>& capMaterial) {
  SliceResult result;
  const MeshFilter* filter = target.getComponent<MeshFilter>();
  if (filter == nullptr || !filter->mesh) {
    result.outcome = SliceOutcome::NoMesh;
    return result;
  }

  // Into the mesh's space: the point by the inverse transform, the normal by the transpose,
  // which keeps it perpendicular to the plane under uneven scale.
  const Mat4 toWorld = target.transform().localToWorldMatrix();
  const Vec3 localPoint = multiplyPoint3x4(inverse(toWorld), planePoint);
  // For a scale of (2, 1, 1), the normal (1, 1, 0) becomes (2, 1, 0). Its length does not matter,
  // as cutMesh normalizes it.
  const Vec3 localNormal = glm::transpose(glm::mat3(toWorld)) * planeNormal;
  // A transform that cannot be inverted, such as a zero scale, can surface here as a non-finite
  // point.
  if (!isFinite(localPoint) || !isFinite(localNormal) || !isFinite(planeNormal)) {
    result.outcome = SliceOutcome::InvalidPlane;
    return result;
  }

  const Mesh& mesh = *filter->mesh;
  MeshCut cut = cutMesh(mesh, localPoint, localNormal);
  result.outcome = cut.outcome;
  if (cut.outcome != SliceOutcome::Sliced) return result;

  // One material per sub-mesh, then the cap's: a slot past the sub-meshes would draw the
  // last sub-mesh again, which is now the cap.
  std::vector<Ref<Material>> materials;
  if (const auto* renderer = target.getComponent<MeshRenderer>()) {
    materials = renderer->sharedMaterials();
  }
  // Three sub-meshes with one material give two empty slots, which keeps the cap material at index
  // 3; surplus materials are dropped.
  materials.resize(static_cast<std::size_t>(mesh.subMeshCount()));
  materials.push_back(capMaterial);

  SceneObject& upper = makePiece(target, " upper hull", std::move(cut.upper), materials);
  SceneObject& lower = makePiece(target, " lower hull", std::move(cut.lower), materials);
  result.pieces = {Ref<SceneObject>(upper), Ref<SceneObject>(lower)};
  target.setActive(false);
  return result;
}

}  // namespace platform

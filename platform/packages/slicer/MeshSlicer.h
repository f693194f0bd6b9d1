// Slicing a scene object in two along a world-space plane. The object's mesh is cut in its
// own space, so the pieces take the object's transform (parent, position, rotation, scale)
// and cover the same world space. Each piece is a new object of the same scene with its own
// mesh (held by an OwnedMesh, so it dies with the piece), a MeshFilter, and a MeshRenderer
// with the original's materials, one per sub-mesh, then the cap material for the cut face.
// The original is hidden (set inactive), not destroyed; its children stay with it.
//
// A plane that misses the mesh (or only touches it) makes no pieces and leaves the original
// as it was, active and unchanged; so does a failure, which the outcome names. Main thread.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"
#include "platform/packages/slicer/MeshCut.h"
#include "platform/render/Material.h"

namespace platform {

struct SliceResult {
  SliceOutcome outcome = SliceOutcome::Missed;
  // The upper piece (on the side the normal points to), then the lower; empty unless sliced.
  std::vector<Ref<SceneObject>> pieces;

  bool sliced() const { return outcome == SliceOutcome::Sliced; }
  SceneObject* upper() const { return pieces.size() > 0 ? pieces[0].get() : nullptr; }
  SceneObject* lower() const { return pieces.size() > 1 ? pieces[1].get() : nullptr; }
};

// Cuts `target` by the plane through `planePoint` with normal `planeNormal` (world space, any
// length); the cut faces are drawn with `capMaterial` (which may be empty: then they are not
// drawn).
SliceResult sliceObject(SceneObject& target, Vec3 planePoint, Vec3 planeNormal,
                        const Ref<Material>& capMaterial);

}  // namespace platform

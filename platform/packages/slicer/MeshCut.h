// Cutting a mesh by a plane, in the mesh's own space: triangles that cross the plane are
// split (positions, normals and texture coordinates interpolated along the cut edges), and
// the outline of the cut is closed with a cap on each side, added as one more sub-mesh after
// the mesh's own. The upper part is the side the normal points to; its cap faces against the
// normal, the lower cap along it. Triangles lying in the plane go to the part they face
// away from (a face looking along the normal is the top of the lower part). Pure function
// of its inputs; safe on any thread.
#pragma once

#include <cstddef>

#include "platform/core/math/Math.h"
#include "platform/render/Mesh.h"

namespace platform {

enum class SliceOutcome {
  Sliced,
  Missed,        // the plane leaves the whole mesh on one side (touching it is not cutting)
  NoMesh,        // nothing to cut: no mesh filter, no mesh, or a mesh without triangles
  InvalidPlane,  // a zero or non-finite normal or point, or a transform that collapses space
};

struct MeshCut {
  SliceOutcome outcome = SliceOutcome::Missed;
  Mesh upper{"Upper hull"};
  Mesh lower{"Lower hull"};
  std::size_t capLoops = 0;  // closed outlines found on the plane
};

// Cuts `mesh` by the plane through `point` with normal `normal` (any length). Each part keeps
// the mesh's sub-meshes in order and gets its cap as sub-mesh subMeshCount(). Unless the
// outcome is Sliced both parts are empty.
MeshCut cutMesh(const Mesh& mesh, Vec3 point, Vec3 normal);

}  // namespace platform

// The volume a closed triangle mesh encloses, by the divergence theorem: the sum of the
// signed volumes of the tetrahedra that join each triangle to the origin. Outward-wound
// meshes (the engine's primitives) give a positive volume; an open mesh gives a number
// without meaning. Pure function; safe on any thread.
#pragma once

#include "platform/core/math/Math.h"
#include "platform/render/Mesh.h"

namespace platform {

// Over every sub-mesh, in the mesh's own space.
double meshVolume(const Mesh& mesh);
// The same with the vertices first carried through `toWorld`.
double meshVolume(const Mesh& mesh, const Mat4& toWorld);

}  // namespace platform

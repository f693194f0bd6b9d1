// MeshFilter: holds the mesh that the MeshRenderer on the same scene object draws. It refers
// to the mesh (an asset or a primitive) and never owns it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/registry/RegistryFwd.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshFilter final : public Component {
 public:
  Ref<Mesh> mesh;

  static void describe(TypeBuilder<MeshFilter>& t);
};

}  // namespace platform

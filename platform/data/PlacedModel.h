// PlacedModel: on a scene object that names a model in scene data, the model whose nodes it
// got as children. It keeps the model loaded while the object (or a copy of it) lives, since
// the nodes draw the model's own meshes and materials, and says which asset it is and where
// its file names it, for messages. Made by the scene loader, never by scene data (it is not
// registered). Main thread only.
#pragma once

#include <string>

#include "platform/data/Model.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class PlacedModel final : public Component {
 public:
  Ref<Model> model;
  std::string asset;  // its content path
  std::string at;     // the JSON path of the "model" member that names it
};

}  // namespace platform

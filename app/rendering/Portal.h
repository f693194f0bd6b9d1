// Portal: keeps its portal cameras behind the exit opening so that they see through it as the
// main camera sees through the entry opening, and gives them the main camera's projection
// with its near plane on the exit, so nothing between a portal camera and the exit is drawn.
// Runs in late per-frame work, after the main camera has moved. Showing the portal cameras'
// images on the entry is the scene data's business. Refers to cameras and openings without
// owning them; main thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Portal : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<Portal>& t);

  platform::Ref<platform::Camera> MainCamera;
  std::vector<platform::Ref<platform::Camera>> PortalCameras;
  platform::Ref<platform::SceneObject> Source;       // entry; forward points to the viewer
  platform::Ref<platform::SceneObject> Destination;  // exit; forward points into the far world

  void lateUpdate() override;

 private:
  void place(platform::Camera& camera) const;
};

}  // namespace app

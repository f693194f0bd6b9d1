// SelectByFinger: the touch selection's picker. When a finger goes down, a ray from the
// camera through the finger picks the nearest solid collider; the Selectable on its object
// (or the nearest ancestor with one) is selected with that finger and follows it until the
// finger lifts. Triggers are not picked, so a trigger volume never hides what lies in it.
// One per scene is enough; main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace platform {

template <class T>
class TypeBuilder;

class SelectByFinger : public Component {
 public:
  static void describe(TypeBuilder<SelectByFinger>& t);

  Ref<Camera> camera;  // empty: the main camera

  void update() override;
};

}  // namespace platform

// Shoot: a sample that, on the frame the primary mouse button is released, casts a ray from
// the main camera through the pointer, at most `shootDistance` long, and leaves a copy of
// `bulletHole` on what it hits, just off the surface and turned so that its up axis follows
// the surface normal. The marks are not parented and stay with the scene. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Shoot : public platform::Component {
 public:
  // Where a mark sits relative to the hit point, along the world axes.
  static constexpr platform::Vec3 kMarkOffset{-0.02f, 0.02f, -0.03f};

  static void describe(platform::TypeBuilder<Shoot>& t);

  platform::Ref<platform::SceneObject> bulletHole;  // template of the mark
  float shootDistance = 0.0f;

  void update() override;
};

}  // namespace app

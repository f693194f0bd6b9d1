// ExampleUseof_Slicer: in a frame in which the left mouse button goes down, casts a ray from
// its object along its forward axis and cuts the object hit in two along the plane through
// its own position whose normal is its right axis. The lower piece gets a physics body (so it
// falls) and is destroyed a second later. Refers to the cap material; main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ExampleUseof_Slicer : public platform::Component {
 public:
  static constexpr float kPieceLifetime = 1.0f;

  static void describe(platform::TypeBuilder<ExampleUseof_Slicer>& t);

  platform::Ref<platform::Material> capMaterial;

  void update() override;

  // The ray cast and the cut; true when something was cut.
  bool sliceInFront();

 private:
  static platform::Routine destroyLater(platform::Ref<platform::SceneObject> piece, float seconds);
};

}  // namespace app

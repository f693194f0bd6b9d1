// Animate_betterFly: the butterfly life-cycle lesson. Each press (outside a run) flips
// "Start", so runs alternate between the two directions; the animation's "OP" and
// "Transparent" alerts switch the material the worm model is drawn with. The button turns
// steadily while a run is going. Main thread only.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class Animate_betterFly : public platform::Component {
 public:
  static constexpr float kSpinPerSecond = -60.0f;

  static void describe(platform::TypeBuilder<Animate_betterFly>& t);

  platform::Ref<platform::Animator> BetterFly_Animator;
  platform::Ref<platform::Image> button;
  platform::Ref<platform::Material> Transparent;
  platform::Ref<platform::Material> Opaque;
  platform::Ref<platform::SceneObject> Worm;  // a model of the lesson

  void Animate();
  void Alert(std::string message);
  void update() override;

 private:
  void drawWormWith(const platform::Ref<platform::Material>& material);

  bool reverse = false;
  bool Started = false;
};

}  // namespace app

// WoodController: the end of the falling wood's animation sets "without_friction" on the
// controller the scene names (in the lesson, the boat's), so the frictionless motion starts
// only once the wood has fallen. Main thread only.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class WoodController : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<WoodController>& t);

  platform::Ref<platform::Animator> animator;

  void WoodFallingEnd();
};

}  // namespace app

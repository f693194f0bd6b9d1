/*
 * Sets a hand swinging along its local axes from a routine begun at start. The routine pauses at
 * most once, then gives the tween library one endless tween per chosen axis and has no further
 * part in the motion. start launches it by its text name, which has to stay the same as the name
 * registered in describe.
 */
#include "app/lessons/labels/HelperHandDummy.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/TweenLibrary.h"

namespace app {

void HelperHandDummy::describe(platform::TypeBuilder<HelperHandDummy>& t) {
  t.name("HelperHandDummy");
  t.field("offset", &HelperHandDummy::offset);
  t.field("X", &HelperHandDummy::X);
  t.field("Y", &HelperHandDummy::Y);
  t.operation("WaitForScreenRotation", &HelperHandDummy::WaitForScreenRotation);
  t.operation("Disable", &HelperHandDummy::Disable);
}

void HelperHandDummy::start() {
  // An inactive object cannot run it; the engine logs that.
  static_cast<void>(startRoutine("WaitForScreenRotation"));
}

platform::Routine HelperHandDummy::WaitForScreenRotation() {
  if (engine().application().orientation() != platform::ScreenOrientation::LandscapeLeft) {
    co_await platform::WaitSeconds{kRotationWaitSeconds};
  }
  auto* tweens = platform::TweenLibrary::of(*this);
  if (tweens != nullptr) {
    // Read after the wait, so a shift of the hand during that second is taken in. From x = 10 with
    // offset 5 the hand swings between 10 and 15.
    const platform::Vec3 at = transform().localPosition();
    if (X) {
      tweens->moveLocalX(sceneObject(), at.x + offset, kTravelSeconds)
          .ease(platform::Ease::InOutCubic)
          .pingPong();
    }
    if (Y) {
      tweens->moveLocalY(sceneObject(), at.y + offset, kTravelSeconds)
          .ease(platform::Ease::InOutCubic)
          .pingPong();
    }
  }
  co_await platform::NextFrame{};
}

void HelperHandDummy::Disable() {
  if (auto* tweens = platform::TweenLibrary::of(*this)) {
    tweens->pause(sceneObject());
  }
  // The hand is destroyed even when there is no tween library to pause.
  scene().destroy(sceneObject());
}

}  // namespace app

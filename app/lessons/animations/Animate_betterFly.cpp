/*
 * Toggles the butterfly's animation by button and changes the worm's material when the animation
 * asks for it. Animate flips one flag and sends it to the controller; Alert takes four words, two
 * that open and close the run and two that choose a material. update() turns the button for as
 * long as the run lasts.
 */
#include "app/lessons/animations/Animate_betterFly.h"

#include "app/lessons/alerts/AlertMessages.h"
#include "app/lessons/alerts/ButtonFeedback.h"
#include "app/lessons/alerts/LessonParts.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/Renderer.h"

namespace app {

void Animate_betterFly::describe(platform::TypeBuilder<Animate_betterFly>& t) {
  using platform::FieldAccess;
  t.name("Animate_betterFly");
  t.field("BetterFly_Animator", &Animate_betterFly::BetterFly_Animator);
  t.field("button", &Animate_betterFly::button);
  t.field("reverse", &Animate_betterFly::reverse, FieldAccess::Code);
  t.field("Started", &Animate_betterFly::Started, FieldAccess::Code);
  t.field("Transparent", &Animate_betterFly::Transparent);
  t.field("Opaque", &Animate_betterFly::Opaque);
  t.field("Worm", &Animate_betterFly::Worm);
  t.operation("Animate", &Animate_betterFly::Animate);
  t.operation("Alert", &Animate_betterFly::Alert);
}

void Animate_betterFly::Animate() {
  if (Started) return;
  // The controller gets the opposite value on each accepted press, so "Start" serves both
  // directions. The flag flips even when there is no controller.
  reverse = !reverse;
  if (BetterFly_Animator) BetterFly_Animator->setBool(params::kStart, reverse);
}

void Animate_betterFly::Alert(std::string message) {
  if (alerts::is(message, alerts::kStarted)) Started = true;
  if (alerts::is(message, alerts::kEnded)) Started = false;
  if (alerts::is(message, alerts::kOpaque)) drawWormWith(Opaque);
  if (alerts::is(message, alerts::kTransparent)) drawWormWith(Transparent);
}

void Animate_betterFly::drawWormWith(const platform::Ref<platform::Material>& material) {
  // Without a material the worm keeps the one it has.
  if (!Worm || !material) return;
  if (auto* renderer = Worm->getComponent<platform::Renderer>()) {
    renderer->setSharedMaterial(material);
  }
}

void Animate_betterFly::update() {
  // Outside a run this sets the button's world angles to zero each frame.
  if (platform::SceneObject* b = lesson::objectOf(button)) {
    feedback::frameSpin(*b, Started, kSpinPerSecond, lesson::frameSeconds(*this));
  }
}

}  // namespace app

/*
 * Button events only reset the fade's state; update() then does the fading, one step per frame,
 * through applyAlpha(). Three fields carry the state between them: isDown picks the direction,
 * Interpolation_time the progress, and alpha tells when the end is reached. With the initial
 * values nothing is written to the material until a first press.
 */
#include "app/ar/ShowLungsDetails.h"

#include "platform/core/math/Color.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/render/Material.h"
#include "platform/runtime/Engine.h"

namespace app {

void ShowLungsDetails::describe(platform::TypeBuilder<ShowLungsDetails>& t) {
  t.name("ShowLungsDetails");
  t.field("lungs", &ShowLungsDetails::lungs);
  t.field("meshRenderer", &ShowLungsDetails::meshRenderer, platform::FieldAccess::Code);
  t.field("Interpolation_time", &ShowLungsDetails::Interpolation_time);
  t.field("alpha", &ShowLungsDetails::alpha);
  t.field("isDown", &ShowLungsDetails::isDown);
  t.operation("HandleVirtualButtonPressed", &ShowLungsDetails::HandleVirtualButtonPressed);
  t.operation("HandleVirtualButtonReleased", &ShowLungsDetails::HandleVirtualButtonReleased);
}

void ShowLungsDetails::awake() {
  if (lungs) meshRenderer = lungs->getComponent<platform::MeshRenderer>();
  // The virtual buttons on this object drive the fade; others are wired by the scene data.
  // The listeners hold a Ref, so a button that outlives this component calls nothing.
  const platform::Ref<ShowLungsDetails> self(this);
  for (platform::VirtualButton* button : sceneObject().getComponents<platform::VirtualButton>()) {
    button->onPressed.addListener([self] {
      if (self) self->HandleVirtualButtonPressed();
    });
    button->onReleased.addListener([self] {
      if (self) self->HandleVirtualButtonReleased();
    });
  }
}

void ShowLungsDetails::HandleVirtualButtonPressed() {
  // Zero is neither end value, so update() cannot take the new fade for a finished one. Release
  // relies on the same reset.
  Interpolation_time = 0.0f;
  alpha = 0.0f;
  isDown = true;
}

void ShowLungsDetails::HandleVirtualButtonReleased() {
  isDown = false;
  Interpolation_time = 0.0f;
  alpha = 0.0f;
}

void ShowLungsDetails::update() {
  const float dt = engine().clock().deltaTime();
  if (isDown) {
    // Exact comparison works because applyAlpha() clamps progress to 1, and 1 + (0.5 - 1) * 1 is
    // exactly 0.5.
    if (alpha == kHalf) return;
    applyAlpha(1.0f, kHalf, dt);
    return;
  }
  if (alpha == 1.0f) return;
  // Starts from half opacity whatever was reached before, so an early release does not continue
  // from the current value.
  applyAlpha(kHalf, 1.0f, dt);
}

void ShowLungsDetails::applyAlpha(float from, float to, float deltaTime) {
  const float f =
      Interpolation_time < 0.0f ? 0.0f : (Interpolation_time > 1.0f ? 1.0f : Interpolation_time);
  alpha = from + (to - from) * f;
  if (meshRenderer) {
    if (platform::Material* own = meshRenderer->material()) {
      own->setColor("_Color", platform::Color{1.0f, 1.0f, 1.0f, alpha});
    }
  }
  // Added after use, so the first step shows the start value. With a frame time of 0.02 each step
  // adds 0.03: the 34th uses 0.99, the 35th is clamped to 1 and ends the fade.
  Interpolation_time += deltaTime + kStepExtra;
}

}  // namespace app

/*
 * Reacts to objects entering and leaving a trigger volume by driving a highlight, a lamp, two
 * sounds and a placeholder. Entry updates the highlight, lamp and sound at once and leaves the
 * settling of the container to a delayed routine; exit undoes the visible state. InsideTrigger
 * carries the last entered object from one event to the next, and snapPosition holds the place to
 * which a displaced container goes back.
 */
#include "app/lessons/circuits/CircuitElectrique_liquide.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/input/Selectable.h"
#include "platform/physics/Collider.h"

namespace app {

using platform::FieldAccess;

namespace {
constexpr const char* kBaseColor = "_BaseColor";
}

void CircuitElectrique_liquide::describe(platform::TypeBuilder<CircuitElectrique_liquide>& t) {
  t.name("CircuitElectrique_liquide");
  t.field("material", &CircuitElectrique_liquide::material, FieldAccess::Code);
  t.field("placeholder", &CircuitElectrique_liquide::placeholder);
  t.field("hightlight", &CircuitElectrique_liquide::hightlight);
  t.field("pointLight", &CircuitElectrique_liquide::pointLight);
  t.field("bulb", &CircuitElectrique_liquide::bulb);
  t.field("CorrectAudio", &CircuitElectrique_liquide::CorrectAudio);
  t.field("WrongAudio", &CircuitElectrique_liquide::WrongAudio);
  t.field("InsideTrigger", &CircuitElectrique_liquide::InsideTrigger, FieldAccess::Code);
  t.field("snapPosition", &CircuitElectrique_liquide::snapPosition, FieldAccess::Code);
  t.operation("SetSnapPosition", &CircuitElectrique_liquide::SetSnapPosition);
  t.operation("Delay", &CircuitElectrique_liquide::Delay);
}

// Fetches the highlight material once for later colour changes. Without a highlight object or a
// renderer on it, material stays empty and setHighlight does nothing.
void CircuitElectrique_liquide::start() {
  if (!hightlight) return;
  if (auto* renderer = hightlight->getComponent<platform::Renderer>()) {
    material = renderer->material();
  }
}

// Stores a local position because onTriggerEnter writes it back as a local one, so the spot
// matches only for containers under an equivalent parent. A null object keeps the previous
// position.
void CircuitElectrique_liquide::SetSnapPosition(platform::SceneObject* obj) {
  if (obj != nullptr) snapPosition = obj->transform().localPosition();
}

void CircuitElectrique_liquide::setHighlight(platform::Color colour) const {
  if (material) material->setColor(kBaseColor, colour);
}

// The glass colour and the point light are handled separately, so a lamp with just one of them
// still responds. Both glass colours have alpha 0.49, so switching changes the tint and not the
// transparency.
void CircuitElectrique_liquide::setLamp(bool lit) const {
  if (bulb) {
    if (platform::Material* glass = bulb->material()) {
      glass->setColor(kBaseColor, lit ? kLampLit : kLampUnlit);
    }
  }
  if (pointLight) pointLight->setEnabled(lit);
}

void CircuitElectrique_liquide::onTriggerEnter(platform::Collider& other) {
  platform::SceneObject& entering = other.sceneObject();
  // The container still recorded in the slot makes room for the new one.
  if (InsideTrigger) InsideTrigger->transform().setLocalPosition(snapPosition);
  setHighlight(kSlotOccupied);
  startRoutine(Delay(platform::Ref<platform::SceneObject>(entering)));
  // Recorded only after the previous container has been moved out above; assigning earlier would
  // send the new container to snapPosition instead.
  InsideTrigger = platform::Ref<platform::SceneObject>(entering);
  log().info(entering.name());
  // The whole name must match, so a container whose name differs by even one character counts as
  // conducting.
  if (entering.name() == kNonConducting) {
    setLamp(false);
    if (CorrectAudio) CorrectAudio->play();
  } else {
    setLamp(true);
    if (WrongAudio) WrongAudio->play();
  }
}

platform::Routine CircuitElectrique_liquide::Delay(platform::Ref<platform::SceneObject> other) {
  co_await platform::WaitSeconds{kReleaseDelay};
  // A container destroyed during the wait has nothing left to release or place.
  if (other) {
    // The selection is released before the container is placed, so the placement is the later of
    // the two steps.
    if (auto* selectable = other->getComponent<platform::Selectable>()) selectable->deselect();
    other->transform().setLocalPosition(platform::kVec3Zero);
  }
  if (placeholder) placeholder->setActive(false);
}

void CircuitElectrique_liquide::onTriggerExit(platform::Collider& other) {
  const std::string& leaving = other.sceneObject().name();
  setHighlight(kSlotEmpty);
  if (placeholder) placeholder->setActive(true);
  // Dark is the default on exit, and the check below may light the lamp again. When the recorded
  // conducting container itself leaves, its name equals the leaving one and the lamp stays dark.
  setLamp(false);
  // Another object left while a conducting liquid stays in the slot: the lamp stays lit.
  if (InsideTrigger && InsideTrigger->name() != kNonConducting &&
      InsideTrigger->name() != leaving) {
    setLamp(true);
  }
  InsideTrigger.reset();
  log().info("exit :" + leaving);
}

}  // namespace app

/*
 * Splits a lamp switch into two stages. StartSwitchAnimation only flips the state, passes it to
 * the lever's animator and hides the hint, while Light, called with a status word, changes lamps
 * and sounds. CanShow links successive Light calls by limiting how often the hint returns.
 */
#include "app/lessons/circuits/LightControllerCircuit.h"

#include "app/lessons/circuits/CircuitGlow.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

using platform::FieldAccess;

void LightControllerCircuit::describe(platform::TypeBuilder<LightControllerCircuit>& t) {
  t.name("LightControllerCircuit");
  t.field("Lamp1", &LightControllerCircuit::Lamp1);
  t.field("Lamp2", &LightControllerCircuit::Lamp2);
  t.field("isOn", &LightControllerCircuit::isOn, FieldAccess::Code);
  t.field("hint", &LightControllerCircuit::hint);
  t.field("switchMetal", &LightControllerCircuit::switchMetal);
  t.field("CloseCircuit", &LightControllerCircuit::CloseCircuit);
  t.field("SwitchToggle", &LightControllerCircuit::SwitchToggle);
  t.field("CanShow", &LightControllerCircuit::CanShow, FieldAccess::Code);
  t.operation("StartSwitchAnimation", &LightControllerCircuit::StartSwitchAnimation);
  t.operation("Light", &LightControllerCircuit::Light);
}

void LightControllerCircuit::start() {
  pulseHint(*this, hint, kHintScale);
}

// The lamps are left untouched here; they change when Light receives its status.
void LightControllerCircuit::StartSwitchAnimation() {
  isOn = !isOn;
  if (switchMetal) switchMetal->setBool("Switch", isOn);
  if (hint) hint->setActive(false);
}

void LightControllerCircuit::Light(std::string lightStatus) {
  if (lightStatus == "On") {
    setEmission(Lamp1, true);
    setEmission(Lamp2, true);
    if (SwitchToggle) SwitchToggle->play();
    if (CloseCircuit) CloseCircuit->play();
    CanShow = true;
  } else if (lightStatus == "Off") {
    setEmission(Lamp1, false);
    setEmission(Lamp2, false);
    if (SwitchToggle) SwitchToggle->play();
    if (CloseCircuit) CloseCircuit->stop();
    CanShow = true;
  }
  // CanShow starts false, so "hintOn" has no effect before the first "On" or "Off". In the
  // sequence "On", "hintOn", "hintOn", the first "hintOn" shows the hint and uses up the
  // permission, and the second does nothing.
  if (lightStatus == "hintOn" && CanShow) {
    if (hint) hint->setActive(true);
    CanShow = false;
  }
}

}  // namespace app

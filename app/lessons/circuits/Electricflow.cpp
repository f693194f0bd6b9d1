/*
 * Runs a switched circuit whose lamp and coil light up only after a delay. SwitchLight flips isOn
 * and applies the immediate effects, then on closing starts Delay, which polls the same flag each
 * frame and gives up once it finds the switch open. Sound and glow therefore begin in Delay but
 * end in SwitchLight.
 */
#include "app/lessons/circuits/Electricflow.h"

#include "app/lessons/circuits/CircuitGlow.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

using platform::FieldAccess;

void Electricflow::describe(platform::TypeBuilder<Electricflow>& t) {
  t.name("Electricflow");
  t.field("coil", &Electricflow::coil);
  t.field("hint", &Electricflow::hint);
  t.field("Lamp", &Electricflow::Lamp);
  t.field("isOn", &Electricflow::isOn, FieldAccess::Code);
  t.field("particleSystem", &Electricflow::particleSystem);
  t.field("switchBtn", &Electricflow::switchBtn);
  t.field("soundSwitch", &Electricflow::soundSwitch);
  t.field("LighBulb_audio", &Electricflow::LighBulb_audio);
  t.operation("SwitchLight", &Electricflow::SwitchLight);
  t.operation("Delay", &Electricflow::Delay);
}

void Electricflow::start() {
  pulseHint(*this, hint, kHintScale);
}

void Electricflow::setGlow(bool on) const {
  setEmission(coil, on);
  setEmission(Lamp, on);
}

// isOn is flipped before anything else, since both the branch below and the first check in Delay
// read the new state.
void Electricflow::SwitchLight() {
  isOn = !isOn;
  if (isOn) {
    if (switchBtn) switchBtn->setBool("Switch", true);
    if (soundSwitch) soundSwitch->play();
    if (particleSystem) particleSystem->play();
    if (hint) hint->setActive(false);
    startRoutine(Delay());
  } else {
    if (soundSwitch) soundSwitch->play();
    if (switchBtn) switchBtn->setBool("Switch", false);
    if (LighBulb_audio) LighBulb_audio->stop();
    setGlow(false);
    if (particleSystem) {
      particleSystem->stop();
      particleSystem->clear();
    }
    if (hint) hint->setActive(true);
  }
}

platform::Routine Electricflow::Delay() {
  float timer = kGlowDelay;
  // Zero still passes the test, so the wait ends on the first frame that takes the timer below it.
  // With frames of 0.5 s, 12 waits bring 6.0 down to 0.0 and a 13th, to -0.5, ends the loop.
  while (timer >= 0.0f) {
    if (!isOn) co_return;
    co_await platform::NextFrame{};
    timer -= engine().clock().deltaTime();
  }
  // Opened in the very frame the countdown ran out: the current did not flow for 6 s.
  if (!isOn) co_return;
  if (LighBulb_audio) LighBulb_audio->play();
  setGlow(true);
}

}  // namespace app

/*
 * Checks two switch circuits by calling their operations by name and reading back emission
 * keywords, animator flags, sounds and hints. In the first, closing the switch starts the charges
 * at once and a delayed routine lights the lamp and coil six seconds later, provided the switch
 * has stayed closed. In the second, the button moves just the lever, and text commands switch the
 * lamps. Both pulse a hint until the switch is used. Timing checks read the engine clock, which
 * already includes the frame run by the fixture's constructor.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "app/lessons/circuits/Electricflow.h"
#include "app/lessons/circuits/LightControllerCircuit.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/registry/Registry.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/tween/TweenLibrary.h"
#include "tests/app/lessons/ExperimentFixture.h"

namespace app::test {
namespace {

using platform::Vec3;

class SwitchCircuitTest : public ExperimentTest {
 protected:
  SwitchCircuitTest() {
    // Levers are driven through a Bool found by this name, so it must match the one the circuits
    // set and the tests read. The single state has no transitions: the flag is what counts here,
    // not motion.
    controller.parameters = {{"Switch", platform::ParameterKind::Bool}};
    platform::AnimatorState idle;
    idle.name = "Idle";
    controller.states = {idle};
  }

  platform::Animator& lever(const std::string& name) {
    auto& a = object(name).addComponent<platform::Animator>();
    a.setController(platform::Ref<platform::AnimatorController>(controller));
    return a;
  }

  // Glowing means the emission keyword on the renderer's material, not a colour or a light.
  static bool glows(platform::MeshRenderer* r) {
    return r->material()->isKeywordEnabled("_EMISSION");
  }

  // Levers refer to this one controller, so it lives in the fixture for the whole test body.
  platform::AnimatorController controller{"switch"};
};

class ElectricflowTest : public SwitchCircuitTest {
 protected:
  ElectricflowTest() {
    flow = &object("Circuit").addComponent<Electricflow>();
    coil = &drawn("Coil");
    lamp = &drawn("Lamp");
    hint = &object("Hint");
    particles = &object("Charges").addComponent<platform::ParticleSystem>();
    // Otherwise the particles could be playing before the switch is closed, and the check after
    // closing would prove nothing.
    particles->setPlayOnAwake(false);
    switchBtn = &lever("Switch");
    click = &audio("Click");
    bulbSound = &audio("Bulb");
    flow->coil = platform::Ref<platform::MeshRenderer>(coil);
    flow->Lamp = platform::Ref<platform::MeshRenderer>(lamp);
    flow->hint = platform::Ref<platform::SceneObject>(hint);
    flow->particleSystem = platform::Ref<platform::ParticleSystem>(particles);
    flow->switchBtn = platform::Ref<platform::Animator>(switchBtn);
    flow->soundSwitch = platform::Ref<platform::AudioSource>(click);
    flow->LighBulb_audio = platform::Ref<platform::AudioSource>(bulbSound);
    frames(1);
  }

  // Steps whole frames until `seconds` of game time have passed since `from`.
  void until(float from, float seconds) {
    while (engine.clock().time() - from < seconds) frames(1);
  }

  Electricflow* flow = nullptr;
  platform::MeshRenderer* coil = nullptr;
  platform::MeshRenderer* lamp = nullptr;
  platform::SceneObject* hint = nullptr;
  platform::ParticleSystem* particles = nullptr;
  platform::Animator* switchBtn = nullptr;
  platform::AudioSource* click = nullptr;
  platform::AudioSource* bulbSound = nullptr;
};

// One leg takes half a second, so the small end falls at 0.5 s and the full size at 1 s. Times
// count from clock zero, and the tolerances absorb the frames in between.
TEST_F(ElectricflowTest, TheHintPulsesTowardsSevenHundredthsAndBack) {
  auto* tweens = engine.service<platform::TweenLibrary>();
  EXPECT_TRUE(tweens->isTweening(*hint));
  until(0.0f, 0.5f);
  EXPECT_NEAR(hint->transform().localScale().x, 0.07f, 0.02f);
  until(0.0f, 1.0f);
  EXPECT_NEAR(hint->transform().localScale().x, 1.0f, 0.03f);
  until(0.0f, 3.0f);
  EXPECT_TRUE(tweens->isTweening(*hint)) << "for ever";
}

// About an eighth of a second in (the start frame may count too), ease in-out cubic has
// covered 4 t^3 of the way, 0.06 to 0.09, where a linear pulse would be past a quarter.
TEST_F(ElectricflowTest, TheHintPulseEasesInAndOut) {
  engine.step(0.125f);
  const float x = hint->transform().localScale().x;
  // The hint shrinks from 1, so the larger share gives the lower bound: 1 - 0.93 x 0.095 is about
  // 0.912 and 1 - 0.93 x 0.06 about 0.944. A linear pulse would be near 0.77.
  EXPECT_GT(x, 1.0f + (0.07f - 1.0f) * 0.095f);
  EXPECT_LT(x, 1.0f + (0.07f - 1.0f) * 0.06f);
}

TEST_F(ElectricflowTest, ClosingStartsTheFlowAndTheGlowFollowsSixSecondsLater) {
  call(*flow, "SwitchLight");
  // Calling the operation advances no time, so this is the exact moment the six seconds start.
  const float closed = engine.clock().time();
  EXPECT_TRUE(flow->isOn);
  EXPECT_TRUE(switchBtn->getBool("Switch"));
  EXPECT_TRUE(click->isPlaying());
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_FALSE(hint->activeSelf());
  // 5.9 s and 6.1 s bracket the delay; until() can overshoot by up to a frame, which the 0.1 s
  // margin absorbs.
  until(closed, 5.9f);
  EXPECT_FALSE(glows(lamp));
  EXPECT_FALSE(bulbSound->isPlaying());
  until(closed, 6.1f);
  EXPECT_TRUE(glows(lamp));
  EXPECT_TRUE(glows(coil));
  EXPECT_TRUE(bulbSound->isPlaying());
}

TEST_F(ElectricflowTest, OpeningStopsEverythingAndShowsTheHint) {
  call(*flow, "SwitchLight");
  until(0.0f, 7.0f);
  ASSERT_TRUE(glows(lamp));
  // The click from closing may still be playing, so it is stopped to show that opening plays it
  // again.
  click->stop();
  call(*flow, "SwitchLight");
  EXPECT_FALSE(flow->isOn);
  EXPECT_FALSE(switchBtn->getBool("Switch"));
  EXPECT_TRUE(click->isPlaying());
  EXPECT_FALSE(bulbSound->isPlaying());
  EXPECT_FALSE(glows(lamp));
  EXPECT_FALSE(glows(coil));
  EXPECT_FALSE(particles->isPlaying());
  EXPECT_TRUE(hint->activeSelf());
}

TEST_F(ElectricflowTest, OpeningWithinSixSecondsCancelsTheGlow) {
  call(*flow, "SwitchLight");
  until(0.0f, 3.0f);
  call(*flow, "SwitchLight");
  // Well past the six-second mark, so a glow that was merely postponed would be seen.
  until(0.0f, 10.0f);
  EXPECT_FALSE(glows(lamp));
  EXPECT_FALSE(bulbSound->isPlaying());
}

TEST_F(ElectricflowTest, OpeningInTheFrameTheCountdownRunsOutLightsNothing) {
  call(*flow, "SwitchLight");
  // Large steps make the six-second mark fall inside a single frame: 3 s, then 3.5 s, gives 6.5 s.
  // The routine therefore meets the end of its delay and the open switch together, and the open
  // switch must win.
  engine.step(3.0f);
  call(*flow, "SwitchLight");  // opened just before the frame in which 6 s would be reached
  engine.step(3.5f);
  // Extra frames give a glow that arrives one frame late the chance to show up.
  frames(2);
  EXPECT_FALSE(flow->isOn);
  EXPECT_FALSE(glows(lamp));
  EXPECT_FALSE(glows(coil));
  EXPECT_FALSE(bulbSound->isPlaying());
}

TEST_F(ElectricflowTest, ReclosingInALaterFrameStartsAFreshDelay) {
  call(*flow, "SwitchLight");
  const float first = engine.clock().time();
  until(first, 3.0f);
  call(*flow, "SwitchLight");  // off
  frames(1);                   // the first delay sees the open switch and ends
  call(*flow, "SwitchLight");  // on again
  const float second = engine.clock().time();
  // 6.5 s after the first closing is only about 3.5 s after the second, so the lamp must still be
  // dark.
  until(first, 6.5f);
  EXPECT_FALSE(glows(lamp)) << "the first delay would have lit it by now";
  until(second, 6.1f);
  EXPECT_TRUE(glows(lamp));
}

// With no frame between the two calls, the waiting routine finds the switch closed at its next
// look. At 6.1 s the second closing is only about 3.1 s old, so the glow must come from the first
// delay.
TEST_F(ElectricflowTest, ReclosingInTheSameFrameLetsTheFirstDelayRunOn) {
  call(*flow, "SwitchLight");
  const float first = engine.clock().time();
  until(first, 3.0f);
  call(*flow, "SwitchLight");  // off and on within one frame
  call(*flow, "SwitchLight");
  until(first, 6.1f);
  EXPECT_TRUE(glows(lamp)) << "the first delay never saw the switch open";
}

class LightControllerTest : public SwitchCircuitTest {
 protected:
  LightControllerTest() {
    circuit = &object("Circuit").addComponent<LightControllerCircuit>();
    lamp1 = &drawn("Lamp1");
    lamp2 = &drawn("Lamp2");
    hint = &object("Hint");
    switchMetal = &lever("Lever");
    closeCircuit = &audio("Close");
    toggle = &audio("Toggle");
    circuit->Lamp1 = platform::Ref<platform::MeshRenderer>(lamp1);
    circuit->Lamp2 = platform::Ref<platform::MeshRenderer>(lamp2);
    circuit->hint = platform::Ref<platform::SceneObject>(hint);
    circuit->switchMetal = platform::Ref<platform::Animator>(switchMetal);
    circuit->CloseCircuit = platform::Ref<platform::AudioSource>(closeCircuit);
    circuit->SwitchToggle = platform::Ref<platform::AudioSource>(toggle);
    frames(1);
  }

  // Sends a text command, the way the lever's animation events reach the circuit.
  void light(const std::string& status) { call(*circuit, "Light", platform::Value(status)); }

  LightControllerCircuit* circuit = nullptr;
  platform::MeshRenderer* lamp1 = nullptr;
  platform::MeshRenderer* lamp2 = nullptr;
  platform::SceneObject* hint = nullptr;
  platform::Animator* switchMetal = nullptr;
  platform::AudioSource* closeCircuit = nullptr;
  platform::AudioSource* toggle = nullptr;
};

TEST_F(LightControllerTest, TheHintPulsesTowardsOnePointThree) {
  while (engine.clock().time() < 0.5f) frames(1);
  EXPECT_NEAR(hint->transform().localScale().x, 1.3f, 0.02f);
}

TEST_F(LightControllerTest, TheHintPulseEasesInAndOut) {
  engine.step(0.125f);
  const float x = hint->transform().localScale().x;
  // Here the hint grows, so the smaller share is the lower bound: 1.018 to about 1.029, where a
  // linear pulse would be at 1.075.
  EXPECT_GT(x, 1.0f + (1.3f - 1.0f) * 0.06f);
  EXPECT_LT(x, 1.0f + (1.3f - 1.0f) * 0.095f);
}

TEST_F(LightControllerTest, TheButtonMovesTheLeverOnlyAndHidesTheHint) {
  call(*circuit, "StartSwitchAnimation");
  EXPECT_TRUE(switchMetal->getBool("Switch"));
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_FALSE(glows(lamp1)) << "the lamps follow the animation's events";
  // Shown again by hand, so the second press has something to hide.
  hint->setActive(true);
  call(*circuit, "StartSwitchAnimation");
  EXPECT_FALSE(switchMetal->getBool("Switch"));
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(LightControllerTest, OnAndOffSwitchTheLampsAndSounds) {
  light("On");
  EXPECT_TRUE(glows(lamp1));
  EXPECT_TRUE(glows(lamp2));
  EXPECT_TRUE(toggle->isPlaying());
  EXPECT_TRUE(closeCircuit->isPlaying());
  EXPECT_TRUE(circuit->CanShow);
  toggle->stop();
  // Cleared by hand to prove that "Off" sets it too and does not just inherit it from "On".
  circuit->CanShow = false;
  light("Off");
  EXPECT_FALSE(glows(lamp1));
  EXPECT_FALSE(glows(lamp2));
  EXPECT_TRUE(toggle->isPlaying());
  // This sound was left playing after "On", so silence here means "Off" stopped it.
  EXPECT_FALSE(closeCircuit->isPlaying());
  EXPECT_TRUE(circuit->CanShow);
}

// "On" and "Off" each grant one permit, held in CanShow, and "hintOn" uses it up. Without a permit
// "hintOn" does nothing.
TEST_F(LightControllerTest, TheHintComesBackAtMostOnceAfterEachOnOrOff) {
  call(*circuit, "StartSwitchAnimation");
  light("hintOn");
  EXPECT_FALSE(hint->activeSelf()) << "no On or Off yet";
  light("On");
  light("hintOn");
  EXPECT_TRUE(hint->activeSelf());
  // Hidden by hand, so a second "hintOn" that still worked would be visible.
  hint->setActive(false);
  light("hintOn");
  EXPECT_FALSE(hint->activeSelf()) << "only once after one On";
  light("Off");
  light("hintOn");
  EXPECT_TRUE(hint->activeSelf());
}

// Commands match exactly, including case and trailing spaces. The rows share one circuit without a
// reset, because none of them may change anything.
TEST_F(LightControllerTest, OtherTextsDoNothing) {
  for (const char* text : {"", "on", "ON", "hinton", "On ", "Started"}) {
    SCOPED_TRACE(text);
    light(text);
    EXPECT_FALSE(glows(lamp1));
    EXPECT_FALSE(toggle->isPlaying());
    EXPECT_FALSE(circuit->CanShow);
  }
}

// The glowing parts are mesh renderers; the liquid circuit's bulb may be any renderer.
TEST_F(SwitchCircuitTest, LampsAndCoilAreMeshRenderers) {
  struct Case {
    const char* type;
    const char* field;
    // The object type the registry declares for the field, not the type of an object assigned to
    // it.
    std::type_index expected;
  };
  const std::vector<Case> cases = {
      {"Electricflow", "coil", typeid(platform::MeshRenderer)},
      {"Electricflow", "Lamp", typeid(platform::MeshRenderer)},
      {"LightControllerCircuit", "Lamp1", typeid(platform::MeshRenderer)},
      {"LightControllerCircuit", "Lamp2", typeid(platform::MeshRenderer)},
      {"CircuitElectrique_liquide", "bulb", typeid(platform::Renderer)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    const platform::TypeInfo* type = engine.registry().find(c.type);
    // Each pointer is asserted before the next line follows it; a failed assertion ends the test,
    // so later rows are not run.
    ASSERT_NE(type, nullptr);
    const platform::FieldInfo* field = type->field(c.field);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->desc, nullptr);
    EXPECT_EQ(field->desc->objectType, c.expected);
  }
}

}  // namespace
}  // namespace app::test

/*
 * Drives the boat's and the wood's operations by name and checks the Animator flags and buttons
 * they change. The two components meet in one shared Animator: the boat switches between the
 * motions, but the flag for the one without friction is raised only by the wood's operation. One
 * frame has to run after the components are added, since the boat takes the Animator of its own
 * object. The last two tests compare the registered fields and operations of these and three other
 * circuit members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lessons/circuits/BoatController.h"
#include "app/lessons/circuits/WoodController.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/ui/Button.h"
#include "tests/app/lessons/ExperimentFixture.h"

namespace app::test {
namespace {

class FrictionTest : public ExperimentTest {
 protected:
  FrictionTest() {
    // Both flags are declared before the controller is handed to the Animator, so the tests can
    // read them from the start.
    controller.parameters = {{"friction", platform::ParameterKind::Bool},
                             {"without_friction", platform::ParameterKind::Bool}};
    platform::AnimatorState idle;
    idle.name = "Idle";
    controller.states = {idle};
    platform::SceneObject& boatObject = object("Boat");
    animator = &boatObject.addComponent<platform::Animator>();
    animator->setController(platform::Ref<platform::AnimatorController>(controller));
    boat = &boatObject.addComponent<BoatController>();
    withButton = &object("WithFriction").addComponent<platform::Button>();
    withoutButton = &object("WithoutFriction").addComponent<platform::Button>();
    // Both buttons start disabled, so an enabled one afterwards shows which operation enabled it.
    withButton->interactable = false;
    withoutButton->interactable = false;
    boat->with_friction = platform::Ref<platform::Button>(withButton);
    boat->without_friction = platform::Ref<platform::Button>(withoutButton);
    wood = &object("Wood").addComponent<WoodController>();
    wood->animator = platform::Ref<platform::Animator>(animator);
    // The boat finds its Animator by itself during this frame; the field is code-only and is not
    // set here.
    frames(1);
  }

  platform::AnimatorController controller{"boat"};
  platform::Animator* animator = nullptr;
  BoatController* boat = nullptr;
  WoodController* wood = nullptr;
  platform::Button* withButton = nullptr;
  platform::Button* withoutButton = nullptr;
};

TEST_F(FrictionTest, TheBoatTakesTheControllerOnItsOwnObject) {
  EXPECT_EQ(boat->animator.get(), animator);
}

TEST_F(FrictionTest, WithoutFrictionWaitsForTheFallingWood) {
  call(*boat, "withFriction");
  EXPECT_TRUE(animator->getBool("friction"));
  EXPECT_FALSE(animator->getBool("without_friction"));
  // This only lowers friction. Until WoodFallingEnd arrives both flags are false, and withFriction
  // later has to lower the other flag again.
  call(*boat, "withoutFriction");
  EXPECT_FALSE(animator->getBool("friction"));
  EXPECT_FALSE(animator->getBool("without_friction")) << "until the wood has fallen";
  call(*wood, "WoodFallingEnd");
  EXPECT_TRUE(animator->getBool("without_friction"));
  call(*boat, "withFriction");
  EXPECT_FALSE(animator->getBool("without_friction"));
}

TEST_F(FrictionTest, EachMotionsEndReenablesTheOtherButton) {
  call(*boat, "AnimationWithFrictionEnd");
  EXPECT_TRUE(withoutButton->interactable);
  // Only the opposite button comes back: the motion that just finished leaves its own button
  // disabled.
  EXPECT_FALSE(withButton->interactable);
  call(*boat, "AnimationWithoutFrictionEnd");
  EXPECT_TRUE(withButton->interactable);
}

TEST_F(FrictionTest, ABoatWithoutAControllerIgnoresTheButtons) {
  BoatController& bare = object("Bare").addComponent<BoatController>();
  frames(1);
  EXPECT_FALSE(bare.animator);
  // Neither the Animator nor the two buttons are set on this boat, so the calls meet empty
  // references; the test passes by getting through them.
  call(bare, "withFriction");
  call(bare, "withoutFriction");
  call(bare, "AnimationWithFrictionEnd");
}

TEST_F(FrictionTest, FieldsAndOperationsAreRegisteredInDeclarationOrder) {
  // Whole lists are compared, so an added field fails as well as a missing or moved one.
  EXPECT_EQ(fieldsOf("BoatController"),
            (std::vector<std::string>{"animator", "without_friction", "with_friction"}));
  EXPECT_EQ(fieldsOf("WoodController"), (std::vector<std::string>{"animator"}));
  EXPECT_EQ(
      fieldsOf("CircuitElectrique_liquide"),
      (std::vector<std::string>{"material", "placeholder", "hightlight", "pointLight", "bulb",
                                "CorrectAudio", "WrongAudio", "InsideTrigger", "snapPosition"}));
  EXPECT_EQ(fieldsOf("Electricflow"),
            (std::vector<std::string>{"coil", "hint", "Lamp", "isOn", "particleSystem", "switchBtn",
                                      "soundSwitch", "LighBulb_audio"}));
  EXPECT_EQ(fieldsOf("LightControllerCircuit"),
            (std::vector<std::string>{"Lamp1", "Lamp2", "isOn", "hint", "switchMetal",
                                      "CloseCircuit", "SwitchToggle", "CanShow"}));
}

// Who may set each field, and the operations the scene data binds.
TEST_F(FrictionTest, CodeOwnedFieldsAndBoundOperations) {
  using platform::FieldAccess;
  struct Case {
    const char* type;
    std::vector<std::string> codeOnly;
    std::vector<std::string> operations;
  };
  const std::vector<Case> cases = {
      {"CircuitElectrique_liquide",
       {"material", "InsideTrigger", "snapPosition"},
       {"SetSnapPosition"}},
      {"Electricflow", {"isOn"}, {"SwitchLight"}},
      {"LightControllerCircuit", {"isOn", "CanShow"}, {"StartSwitchAnimation", "Light"}},
      {"BoatController",
       {"animator"},
       {"withFriction", "withoutFriction", "AnimationWithFrictionEnd",
        "AnimationWithoutFrictionEnd"}},
      {"WoodController", {}, {"WoodFallingEnd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const platform::TypeInfo* type = engine.registry().find(c.type);
    ASSERT_NE(type, nullptr);
    std::vector<std::string> codeOnly;
    for (const auto& f : type->fields) {
      if (f.access == FieldAccess::Code) codeOnly.push_back(f.name);
    }
    EXPECT_EQ(codeOnly, c.codeOnly);
    // Each listed operation must exist, but the number is not compared, so a further operation
    // does not fail this test.
    for (const std::string& op : c.operations) EXPECT_NE(type->operation(op), nullptr) << op;
  }
  const platform::TypeInfo* lights = engine.registry().find("LightControllerCircuit");
  ASSERT_NE(lights, nullptr);
  // Light is looked up directly because its binding must pass a string, which the name checks
  // above do not cover.
  EXPECT_EQ(lights->operation("Light")->argument, platform::ValueType::String);
}

}  // namespace
}  // namespace app::test

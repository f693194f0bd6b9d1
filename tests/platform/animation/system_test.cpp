/*
 * Checks how the animation service finds, advances and drops its animators, and how they are
 * reached by name through the registry. The fixture gives the tests one controller with a
 * ten-second walk clip, so a one-second step moves an animator by 0.1. Tests attach animators to
 * that shared controller, step the engine and compare their times, which shows who was advanced
 * and how often.
 */
#include "AnimationFixture.h"

namespace platform::test {
namespace {

class SystemTest : public AnimationTest {
 protected:
  SystemTest() {
    AnimationClip& c = clip("walk", 10.0f);
    controller().states = {state("Walk", &c)};
  }
  Animator& walker(const std::string& name) { return animated(controllers.front(), name); }
};

TEST_F(SystemTest, InstallingTwiceAddsOneServiceAndOnePass) {
  // The other tests use the service without installing it, so this is a second installation. A
  // second update pass would show up below as 0.2.
  installAnimation(engine);
  Animator& a = walker("a");
  engine.step(1.0f);
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.1f);  // advanced once, not twice
  EXPECT_NE(engine.registry().find("Animator"), nullptr);
}

TEST_F(SystemTest, OnlyEnabledAnimatorsOfActiveObjectsAdvance) {
  Animator& running = walker("running");
  Animator& disabled = walker("disabled");
  Animator& hidden = walker("hidden");
  SceneObject& parent = scene->createObject("parent");
  hidden.transform().setParent(&parent.transform());
  disabled.setEnabled(false);
  // Only the parent is switched off: the animator's own object stays active itself but is inactive
  // through its parent.
  parent.setActive(false);
  engine.step(1.0f);
  EXPECT_FLOAT_EQ(running.normalizedTime(), 0.1f);
  EXPECT_FLOAT_EQ(disabled.normalizedTime(), 0.0f);
  EXPECT_FLOAT_EQ(hidden.normalizedTime(), 0.0f);

  // The list goes by active objects and not by enabled components, and the test expects creation
  // order.
  auto listed = engine.service<AnimationSystem>()->animatorsOnActiveObjects();
  ASSERT_EQ(listed.size(), 2u);  // the disabled one is on an active object
  EXPECT_EQ(listed[0].get(), &running);
  EXPECT_EQ(listed[1].get(), &disabled);
}

TEST_F(SystemTest, DestroyedAnimatorsLeaveTheSystem) {
  Animator& a = walker("a");
  walker("b");
  AnimationSystem& system = *engine.service<AnimationSystem>();
  ASSERT_EQ(system.size(), 2u);
  // The reference to the destroyed animator must not be used after this. The last step checks that
  // the system can still run with the one left over.
  scene->destroy(a.sceneObject());
  engine.step(1.0f);
  EXPECT_EQ(system.size(), 1u);
  engine.step(1.0f);
}

TEST_F(SystemTest, TheRegistryServesFieldsAndOperationsByName) {
  AnimatorController& c = controller("rating");
  c.parameters = {{"Reset", ParameterKind::Trigger}};
  c.states = {state("Rating1_f5"), state("Rating2_f1")};
  Registry& registry = engine.registry();
  std::string error;
  auto made = registry.create("Animator", &error);
  ASSERT_NE(made, nullptr) << error;
  // The registry hands back a component by its base type. The cast holds because the type was
  // asked for by name just above.
  Animator& a = static_cast<Animator&>(scene->createObject("stars").addComponent(std::move(made)));
  ASSERT_TRUE(registry.setFieldFromData(a, "controller", Value(Ref<AnimatorController>(c))));
  ASSERT_TRUE(registry.setFieldFromData(a, "speed", Value(0.5f)));
  EXPECT_FLOAT_EQ(a.speed(), 0.5f);

  const TypeInfo* type = registry.find("Animator");
  // Pins both the number and the order of the fields, so adding or moving one has to be matched
  // here.
  ASSERT_EQ(type->fields.size(), 2u);
  EXPECT_EQ(type->fields[0].name, "controller");
  EXPECT_EQ(type->fields[1].name, "speed");

  EXPECT_TRUE(registry.call(a, "SetTrigger", Value("Reset")));
  EXPECT_TRUE(a.getTrigger("Reset"));
  EXPECT_TRUE(registry.call(a, "ResetTrigger", Value("Reset")));
  EXPECT_FALSE(a.getTrigger("Reset"));
  EXPECT_TRUE(registry.call(a, "Play", Value("Rating2_f1")));
  EXPECT_EQ(a.currentStateName(), "Rating2_f1");
  EXPECT_TRUE(registry.call(a, "Rebind"));
  // No entry state is named, so rebinding returns to the first state in the list.
  EXPECT_EQ(a.currentStateName(), "Rating1_f5");
}

TEST_F(SystemTest, AClonePlaysTheSameControllerFromItsStart) {
  Animator& original = walker("original");
  engine.step(2.0f);
  SceneObject& copy = scene->instantiate(original.sceneObject());
  Animator* clone = copy.getComponent<Animator>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->controller().get(), original.controller().get());
  // The original was at 0.2 when it was copied. The clone shares the controller but not the time,
  // so one more second gives 0.1 and 0.3.
  engine.step(1.0f);
  EXPECT_FLOAT_EQ(clone->normalizedTime(), 0.1f);
  EXPECT_FLOAT_EQ(original.normalizedTime(), 0.3f);
}

TEST_F(SystemTest, AControllerChangedInUseStartsItsAnimatorsAgain) {
  AnimatorController& c = controllers.front();
  Animator& a = walker("a");
  engine.step(1.0f);
  c.states.push_back(state("Run"));
  // Without this the restart would enter Walk, the first state, and the change could not be seen.
  c.entryState = "Run";
  c.markChanged();
  engine.step(1.0f);
  EXPECT_EQ(a.currentStateName(), "Run");
}

}  // namespace
}  // namespace platform::test

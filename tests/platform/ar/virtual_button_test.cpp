/*
 * Sends scripted presses and releases to virtual buttons on image targets and checks that a button
 * raises an event only when its pressed state changes. The fixture gives two targets a button
 * each, whose listeners write to a shared journal. A test queues events through script(), and the
 * next frame() delivers them and returns what was journalled.
 */
#include "TrackingFixture.h"

namespace platform::test {
namespace {

// Two pages with a button of the same name each; every button journals what it raises.
class VirtualButtonTest : public TrackingTest {
 protected:
  // The order of these members matters: a button needs its target to exist first, and the lungs'
  // button, made before the heart's, comes first in the journals.
  ImageTarget& lungs = target("Lungs");
  ImageTarget& heart = target("Heart");
  VirtualButton& lungsButton = button("Cover", lungs);
  VirtualButton& heartButton = button("Cover", heart);

  VirtualButtonTest() { frames(1); }

  VirtualButton& button(const std::string& name, ImageTarget& on) {
    SceneObject& region = lesson().createObject(on.targetName() + " button", &on.transform());
    auto& b = region.addComponent<VirtualButton>();
    b.setButtonName(name);
    // The capture refers to the scene object itself, so it outlives this call for as long as the
    // object does.
    b.onPressed.addListener([this, &region] { journal.push_back(region.name() + " pressed"); });
    b.onReleased.addListener([this, &region] { journal.push_back(region.name() + " released"); });
    return b;
  }
};

TEST_F(VirtualButtonTest, PressAndReleaseRaiseOncePerChange) {
  EXPECT_EQ(lungsButton.imageTarget(), &lungs);
  script().press("Cover", "Lungs");
  EXPECT_EQ(frame(), (Journal{"Lungs button pressed"}));
  EXPECT_TRUE(lungsButton.isPressed());
  EXPECT_FALSE(heartButton.isPressed());

  script().press("Cover", "Lungs");
  script().release("Cover", "Heart");  // not pressed: nothing
  EXPECT_TRUE(frame().empty());

  script().release("Cover", "Lungs");
  script().press("Cover", "Lungs");
  EXPECT_EQ(frame(), (Journal{"Lungs button released", "Lungs button pressed"}));

  // No target named: the buttons of that name on every target, in scene order.
  script().press("Cover");
  // The lungs' button is still pressed from the step before, so only the heart's changes.
  EXPECT_EQ(frame(), (Journal{"Heart button pressed"}));
  script().release("Cover");
  EXPECT_EQ(frame(), (Journal{"Lungs button released", "Heart button released"}));
  script().press("Other");
  EXPECT_TRUE(frame().empty());
}

TEST_F(VirtualButtonTest, ButtonsThatStopRunningHearNothingAndForgetThePress) {
  script().press("Cover", "Lungs");
  frames(1);
  lungsButton.sceneObject().setActive(false);
  // The press is forgotten at once, without waiting for a frame.
  EXPECT_FALSE(lungsButton.isPressed());
  script().release("Cover", "Lungs");
  script().press("Cover", "Lungs");
  EXPECT_TRUE(frame().empty());

  lungsButton.sceneObject().setActive(true);
  script().press("Cover", "Lungs");
  EXPECT_EQ(frame(), (Journal{"Lungs button pressed"}));

  lesson().destroy(heartButton);
  frames(1);
  script().press("Cover", "Heart");
  EXPECT_TRUE(frame().empty());
}

TEST_F(VirtualButtonTest, TheNameDefaultsToTheObjectsAndSceneDataBindsTheEvents) {
  SceneObject& region = lesson().createObject("Region", &lungs.transform());
  auto& b = region.addComponent<VirtualButton>();
  auto& gadget = region.addComponent<Gadget>();
  gadget.journal = &journal;
  EXPECT_EQ(b.buttonName(), "Region");
  // One call in the list: the object, the method's name and its argument.
  const Value calls(
      Value::List{Value(Value::List{Value(Ref<Gadget>(gadget)), "Ping", "lungs fade"})});
  ASSERT_TRUE(engine.registry().setFieldFromData(b, "onPressed", calls));
  script().press("Region", "Lungs");
  EXPECT_EQ(frame(), (Journal{"ping lungs fade"}));
}

}  // namespace
}  // namespace platform::test

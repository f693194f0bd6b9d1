/*
 * Checks that a touch selects the nearest selectable on its line of sight and lets go of it when
 * the finger lifts, and how triggers, plain colliders and parents affect the pick. The fixture's
 * camera looks from z = -10 at boxes lined up behind the middle of the screen. Tests script a
 * touch, step the engine so that it takes effect, and then read the Selectable.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InstallInput.h"
#include "platform/input/Selectable.h"
#include "platform/packages/touch/SelectByFinger.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/InstallPhysics.h"
#include "platform/render/InstallRendering.h"
#include "platform/render/RenderSystem.h"
#include "tests/platform/packages/PackagesFixture.h"

namespace platform::test {
namespace {

class SelectByFingerTest : public PackagesTest {
 protected:
  SelectByFingerTest() {
    installInput(engine);
    installPhysics(engine);
    installRendering(engine);
    scene = &open("lesson");
    SceneObject& cameraObject = scene->createObject("Main Camera");
    // The picker below is given no camera, so this tag is what marks the one to look through.
    cameraObject.setTag(Camera::kMainCameraTag);
    cameraObject.transform().setPosition({0, 0, -10});
    camera = &cameraObject.addComponent<Camera>();
    scene->createObject("Picker").addComponent<SelectByFinger>();
  }

  // A box in front of the camera, on the line through the middle of the screen.
  SceneObject& box(const char* name, float z, bool trigger = false) {
    SceneObject& o = scene->createObject(name);
    // Seen from z = -10, a smaller z is nearer: -1 lies in front of 0, and 0 in front of 5.
    o.transform().setPosition({0, 0, z});
    o.addComponent<BoxCollider>().setTrigger(trigger);
    return o;
  }

  Vec2 middle() const {
    // Divides as floats, so an odd width keeps its half pixel.
    return {static_cast<float>(camera->pixelWidth()) / 2,
            static_cast<float>(camera->pixelHeight()) / 2};
  }
  ScriptedInput& fingers() { return engine.service<Input>()->scripted(); }

  Scene* scene = nullptr;
  Camera* camera = nullptr;
};

TEST_F(SelectByFingerTest, AFingerDownPicksTheNearestSelectableUntilItLifts) {
  SceneObject& near = box("near", 0);
  SceneObject& far = box("far", 5);
  auto& nearSelectable = near.addComponent<Selectable>();
  auto& farSelectable = far.addComponent<Selectable>();
  // An id other than 0, so pointerId() shows that the finger's own id was passed on.
  fingers().pressTouch(3, middle());
  engine.step();
  EXPECT_TRUE(nearSelectable.isSelected());
  EXPECT_EQ(nearSelectable.pointerId(), 3);
  EXPECT_FALSE(farSelectable.isSelected());
  fingers().moveTouch(3, middle() + Vec2(100, 0));
  engine.step();
  // Only the direction is checked, as the distance for 100 pixels depends on the camera.
  EXPECT_GT(near.transform().position().x, 0.0f) << "it follows the finger";
  fingers().releaseTouch(3);
  engine.step();
  EXPECT_FALSE(nearSelectable.isSelected());
}

TEST_F(SelectByFingerTest, TriggersDoNotHideWhatLiesInThemAndPlainCollidersSelectNothing) {
  // At z = -1 this trigger is met before the holder at z = 2 and has to be passed over.
  box("volume", -1, true);
  SceneObject& holder = box("holder", 2);
  SceneObject& inner = scene->createObject("inner");
  inner.transform().setParent(&holder.transform(), false);
  auto& held = holder.addComponent<Selectable>();
  fingers().pressTouch(0, middle());
  engine.step();
  EXPECT_TRUE(held.isSelected()) << "picked through the trigger";
  fingers().releaseTouch(0);
  engine.step();

  // Stands at z = 1, in front of the holder, and is no trigger, so the pick ends here with nothing
  // selected.
  box("wall", 1);
  fingers().pressTouch(1, middle());
  engine.step();
  EXPECT_FALSE(held.isSelected()) << "the wall is nearer and has nothing to select";
}

TEST_F(SelectByFingerTest, ASelectableOnAnAncestorIsPicked) {
  SceneObject& parent = scene->createObject("parent");
  auto& selectable = parent.addComponent<Selectable>();
  SceneObject& child = box("child", 0);
  // The touch meets the child's collider, while the Selectable sits on the parent, so the pick has
  // to climb the hierarchy.
  child.transform().setParent(&parent.transform(), true);
  fingers().pressTouch(0, middle() + Vec2(1, 1));
  engine.step();
  EXPECT_TRUE(selectable.isSelected());
}

}  // namespace
}  // namespace platform::test

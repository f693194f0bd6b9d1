/*
 * Drags a Selectable with the pointer that selected it. Each frame the pointer's pixel movement,
 * scaled by unitsPerPixel, shifts the object, in the view's screen plane if one is set. Lifting
 * that pointer or calling deselect ends the drag. The pointer must already be down in a sampled
 * frame before select is called.
 */
#include "platform/input/Selectable.h"
#include "InputFixture.h"

namespace platform::test {
namespace {

class SelectableTest : public InputTest {
 protected:
  Selectable& held = host<Selectable>();
};

TEST_F(SelectableTest, FollowsTheFingerThatSelectedItUntilLifted) {
  int deselected = 0;
  held.onDeselected.addListener([&] { ++deselected; });
  held.unitsPerPixel = 0.5f;
  script().pressTouch(1, {100, 100});
  script().pressTouch(2, {300, 300});
  frames(1);
  held.select(2);
  script().moveTouch(2, {310, 296});
  script().moveTouch(1, {0, 0});  // another finger: ignored
  frames(1);
  // The finger moved by (10, -4) pixels, and at 0.5 units a pixel that is (5, -2).
  EXPECT_EQ(held.transform().position(), Vec3(5, -2, 0));
  script().releaseTouch(2);
  frames(1);
  EXPECT_FALSE(held.isSelected());
  EXPECT_EQ(deselected, 1);
  // Finger 1 is still down, but the object must not pick it up after finger 2 lifts.
  script().moveTouch(1, {50, 50});
  frames(1);
  EXPECT_EQ(held.transform().position(), Vec3(5, -2, 0));
}

TEST_F(SelectableTest, DeselectStopsFollowing) {
  script().pressTouch(0, {10, 10});
  frames(1);
  // Without an argument it takes the pointer that is down: touch 0 here, the mouse in the next
  // test.
  held.select();
  EXPECT_EQ(held.pointerId(), 0);
  held.deselect();
  script().moveTouch(0, {100, 10});
  frames(1);
  EXPECT_EQ(held.transform().position(), Vec3(0, 0, 0));
}

TEST_F(SelectableTest, MovesInTheViewsScreenPlane) {
  SceneObject& camera = held.scene().createObject("camera");
  camera.transform().setEulerAngles({0, 90, 0});  // looking along +x: screen right is -z
  held.view = &camera.transform();
  held.unitsPerPixel = 1.0f;
  script().pressMouse(0);
  frames(1);
  held.select();
  EXPECT_EQ(held.pointerId(), kMousePointerId);
  script().moveMouse({3, 4});
  frames(1);
  const Vec3 p = held.transform().position();
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  // Three pixels to the right become -3 along z, and four up stay +4 along y.
  EXPECT_NEAR(p.z, -3, 1e-5);
  script().releaseMouse(0);
  frames(1);
  EXPECT_FALSE(held.isSelected());
}

}  // namespace
}  // namespace platform::test

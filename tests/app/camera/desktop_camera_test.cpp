// The mouse-and-keys strategy on its own: C asks for the next camera, the right button looks
// with the mouse axes, and the held movement keys replace each other in their fixed order.
#include <string>
#include <vector>

#include "app/camera/DesktopCamera.h"
#include "tests/app/camera/CameraFixture.h"

namespace app::test {
namespace {

// Calls the DesktopCamera strategy directly, with no rig and no engine: an InputBench samples the
// scripted device, and the strategy turns that sample into a TransformStep from the axes it is
// handed. The axes come from a pose that is both yawed and pitched, so a result along the rig's
// own up or right cannot be mistaken for one along the world's. Input set on the device counts
// only after the next bench.frame().
const Quat kTurnedPose = angleAxis(40.0f, kVec3Up) * angleAxis(20.0f, kVec3Right);
const Vec3 kTurnedRight = rotate(kTurnedPose, kVec3Right);
const Vec3 kTurnedUp = rotate(kTurnedPose, kVec3Up);
const Vec3 kTurnedForward = rotate(kTurnedPose, kVec3Forward);

class DesktopCameraTest : public ::testing::Test {
 protected:
  InputBench bench;
  DesktopCamera strategy;

  DesktopCameraTest() {
    strategy.Camera.MoveSpeed = 3.0f;
    strategy.Camera.LookSpeed = 2.0f;
  }
  TransformStep step(float frameTime = 0.5f) {
    return strategy.CalculateNextTransform(bench.input, frameTime, kTurnedRight, kTurnedUp,
                                           kTurnedForward);
  }
};

TEST_F(DesktopCameraTest, CyclesInTheFrameTheCKeyGoesDown) {
  bench.frame();
  EXPECT_FALSE(strategy.CycleCamera(bench.input));
  bench.device().pressKey(Key::C);
  bench.frame();
  EXPECT_TRUE(strategy.CycleCamera(bench.input));
  bench.frame();
  EXPECT_FALSE(strategy.CycleCamera(bench.input)) << "held, not going down";
}

TEST_F(DesktopCameraTest, HeldKeysReplaceEachOtherAndTheLastOfTheOrderWins) {
  struct Case {
    std::string name;
    std::vector<Key> held;
    Vec3 direction;
  };
  // The keys are read in the order W, S, A, D, E, Q, and a held key overwrites the direction
  // instead of adding to it. So W with D gives plain right, not a diagonal, and the order in which
  // the keys were pressed does not matter.
  const std::vector<Case> cases{
      {"nothing", {}, kVec3Zero},
      {"W", {Key::W}, kTurnedForward},
      {"S", {Key::S}, -kTurnedForward},
      {"A", {Key::A}, -kTurnedRight},
      {"D", {Key::D}, kTurnedRight},
      {"E: world up, not the rig's", {Key::E}, kVec3Up},
      {"Q", {Key::Q}, kVec3Down},
      {"W and S: backward", {Key::W, Key::S}, -kTurnedForward},
      {"W and D: right only", {Key::W, Key::D}, kTurnedRight},
      {"E and Q: down only", {Key::Q, Key::E}, kVec3Down},
      {"A and E", {Key::E, Key::A}, kVec3Up},
      {"all six", {Key::W, Key::S, Key::A, Key::D, Key::E, Key::Q}, kVec3Down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bench for each case, so that keys held in one case are not still down in the next.
    InputBench b;
    for (Key k : c.held) b.device().pressKey(k);
    b.frame();
    const TransformStep got =
        strategy.CalculateNextTransform(b.input, 0.5f, kTurnedRight, kTurnedUp, kTurnedForward);
    // The length is 3 * 0.5 = 1.5 units for any held key.
    expectNear(got.translation, c.direction * 3.0f * 0.5f);
    expectSameRotation(got.rotation, quatIdentity());
  }
}

TEST_F(DesktopCameraTest, RightButtonLooksWithTheMouseAxes) {
  bench.device().pressMouse(1);
  bench.frame();
  // The vertical axis of -2 is negated on its way to the pitch, which gives +4 degrees.
  bench.device().moveMouse(Vec2(30.0f, -20.0f));
  bench.frame();
  // Axes (3, -2) at 0.1 per pixel, times LookSpeed 2.
  expectSameRotation(step().rotation, angleAxis(6.0f, kVec3Up) * angleAxis(4.0f, kTurnedRight));
  expectNear(step().translation, kVec3Zero);
}

TEST_F(DesktopCameraTest, LookingNeedsTheRightButtonAndSomeMovement) {
  struct Case {
    std::string name;
    int button;  // -1: none
    Vec2 moveTo;
  };
  const std::vector<Case> cases{
      {"no button", -1, {30, 40}},
      {"left button", 0, {30, 40}},
      {"right button, mouse still", 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputBench b;
    if (c.button >= 0) b.device().pressMouse(c.button);
    b.frame();
    // The mouse starts at (0, 0), so moving it there in the last case is no movement at all.
    b.device().moveMouse(c.moveTo);
    b.frame();
    const TransformStep got =
        strategy.CalculateNextTransform(b.input, 0.5f, kTurnedRight, kTurnedUp, kTurnedForward);
    expectSameRotation(got.rotation, quatIdentity());
  }
}

TEST_F(DesktopCameraTest, LookAndMoveTogether) {
  bench.device().pressMouse(1);
  bench.device().pressKey(Key::D);
  bench.frame();
  bench.device().moveMouse(Vec2(10.0f, 0.0f));
  bench.frame();
  // The frame time scales the move, 3 * 0.25 = 0.75 units, but not the look: 10 pixels * 0.1 * 2
  // stays 2 degrees.
  const TransformStep got = step(0.25f);
  expectSameRotation(got.rotation, angleAxis(2.0f, kVec3Up));
  expectNear(got.translation, kTurnedRight * 3.0f * 0.25f);
}

}  // namespace
}  // namespace app::test

// The touch strategy on its own: which frames ask for the next camera, the one-finger look
// and double-tap move, the two-finger pan and zoom, and when the move state clears.
#include <string>
#include <vector>

#include "app/camera/MobileCamera.h"
#include "tests/app/camera/CameraFixture.h"

namespace app::test {
namespace {

// A rig pitched 30 degrees down: its up is not the world's, so the tests can tell the two
// apart.
const Quat kPitchedPose = angleAxis(30.0f, kVec3Right);
const Vec3 kPitchedRight = rotate(kPitchedPose, kVec3Right);
const Vec3 kPitchedUp = rotate(kPitchedPose, kVec3Up);
const Vec3 kPitchedForward = rotate(kPitchedPose, kVec3Forward);

class MobileCameraTest : public ::testing::Test {
 protected:
  InputBench bench;
  MobileCamera strategy;

  TransformStep step() {
    return strategy.CalculateNextTransform(bench.input, kFrame, kPitchedRight, kPitchedUp,
                                           kPitchedForward);
  }
  // Puts finger `id` down in one frame, taps it first when `doubleTap` is asked.
  void holdDown(int id, Vec2 at, bool doubleTap = false) {
    if (doubleTap) {
      bench.device().tap(id, at);
      bench.frame();
      bench.frame();
    }
    bench.device().pressTouch(id, at);
    bench.frame();
  }
};

TEST_F(MobileCameraTest, CyclesOnlyWhenExactlyThreeTouchesBeginInOneFrame) {
  struct Case {
    std::string name;
    int earlier;  // fingers already down before the frame
    int now;      // fingers touching down in the frame
    bool cycles;
  };
  const std::vector<Case> cases{
      {"three together", 0, 3, true},      {"two together", 0, 2, false},
      {"four together", 0, 4, false},      {"two plus one held", 1, 2, false},
      {"three plus one held", 1, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputBench b;
    for (int i = 0; i < c.earlier; ++i) b.device().pressTouch(i, Vec2(50.0f * float(i), 0.0f));
    b.frame();
    for (int i = 0; i < c.now; ++i) {
      b.device().pressTouch(10 + i, Vec2(100.0f + 50.0f * float(i), 300.0f));
    }
    b.frame();
    EXPECT_EQ(strategy.CycleCamera(b.input), c.cycles);
    b.frame();  // the same fingers held: no longer beginning
    EXPECT_FALSE(strategy.CycleCamera(b.input));
  }
}

TEST_F(MobileCameraTest, OneFingerTurnsAboutWorldUpAndTheRigsRight) {
  strategy.Camera.LookSpeed = 0.5f;
  strategy.Camera.MoveSpeed = 4.0f;
  holdDown(0, Vec2(100.0f, 100.0f));
  bench.device().moveTouch(0, Vec2(120.0f, 90.0f));
  bench.frame();

  const TransformStep s = step();
  // d = (20, -10) * 0.5: yaw 10 about the world up, then pitch +5 about the rig's right.
  expectSameRotation(s.rotation, angleAxis(10.0f, kVec3Up) * angleAxis(5.0f, kPitchedRight));
  expectNear(s.translation, kVec3Zero);
  EXPECT_FALSE(strategy.Moving);
}

TEST_F(MobileCameraTest, DoubleTapHeldMovesForwardUntilEveryFingerLeaves) {
  strategy.Camera.MoveSpeed = 6.0f;
  holdDown(0, Vec2(100.0f, 100.0f), /*doubleTap=*/true);
  ASSERT_EQ(bench.input.touch(0).tapCount, 2);

  expectNear(step().translation, kPitchedForward * 6.0f * kFrame);
  EXPECT_TRUE(strategy.Moving);

  // Still on with the finger held (tap count no longer asked), with a second finger joining
  // and leaving again.
  bench.frame();
  expectNear(step().translation, kPitchedForward * 6.0f * kFrame);
  bench.device().pressTouch(1, Vec2(300.0f, 300.0f));
  bench.frame();
  step();
  EXPECT_TRUE(strategy.Moving);
  bench.device().releaseTouch(1);
  bench.frame();
  step();
  bench.frame();
  ASSERT_EQ(bench.input.touchCount(), 1);
  expectNear(step().translation, kPitchedForward * 6.0f * kFrame);

  bench.device().releaseTouch(0);
  bench.frame();
  step();
  bench.frame();
  ASSERT_EQ(bench.input.touchCount(), 0);
  const TransformStep none = step();
  EXPECT_FALSE(strategy.Moving);
  expectNear(none.translation, kVec3Zero);
}

TEST_F(MobileCameraTest, ASingleTapOrATripleTapDoesNotMove) {
  strategy.Camera.MoveSpeed = 6.0f;
  holdDown(0, Vec2(100.0f, 100.0f));
  expectNear(step().translation, kVec3Zero);
  EXPECT_FALSE(strategy.Moving);

  InputBench triple;
  MobileCamera other;
  other.Camera.MoveSpeed = 6.0f;
  for (int i = 0; i < 2; ++i) {
    triple.device().tap(0, Vec2(100.0f, 100.0f));
    triple.frame();
    triple.frame();
  }
  triple.device().pressTouch(0, Vec2(100.0f, 100.0f));
  triple.frame();
  ASSERT_EQ(triple.input.touch(0).tapCount, 3);
  other.CalculateNextTransform(triple.input, kFrame, kPitchedRight, kPitchedUp, kPitchedForward);
  EXPECT_FALSE(other.Moving);
}

TEST_F(MobileCameraTest, TwoFingersPanByTheCommonMovementAndZoomByTheChangeOfDistance) {
  struct Case {
    std::string name;
    Vec2 start0, start1;  // where the fingers touched down
    Vec2 m0, m1;          // their movement in the frame looked at
    Vec2 pan;             // expected amount along right and up, before PanSpeed
    float closer;         // expected previous minus current distance, before ZoomSpeed
  };
  const Vec2 a(100.0f, 100.0f);
  const Vec2 b(200.0f, 100.0f);
  const Vec2 above(100.0f, 200.0f);
  const std::vector<Case> cases{
      {"standing still", a, b, {0, 0}, {0, 0}, {0, 0}, 0.0f},
      {"both right: the smaller move", a, b, {10, 0}, {4, 0}, {4, 0}, 6.0f},
      {"both left", a, b, {-10, 0}, {-4, 0}, {-4, 0}, -6.0f},
      {"apart horizontally: zoom only", a, b, {-10, 0}, {10, 0}, {0, 0}, -20.0f},
      {"together horizontally", a, b, {10, 0}, {-10, 0}, {0, 0}, 20.0f},
      {"one still, one up: still is the minimum", a, above, {0, 0}, {0, 6}, {0, 0}, -6.0f},
      {"one still, one down: no direction", a, above, {0, 0}, {0, -6}, {0, 0}, 6.0f},
      {"both up, unequal", a, b, {0, 5}, {0, 9}, {0, 5}, -0.0799680f},
      {"both left and up", a, b, {-3, 7}, {-5, 2}, {-3, 2}, 1.8725319f},
      {"same move: no zoom", a, b, {-7, 3}, {-7, 3}, {-7, 3}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputBench b2;
    MobileCamera s;
    s.PanSpeed = 2.0f;
    s.ZoomSpeed = 3.0f;
    s.Moving = true;  // left alone by two fingers
    b2.device().pressTouch(0, c.start0);
    b2.device().pressTouch(1, c.start1);
    b2.frame();
    b2.device().moveTouch(0, c.start0 + c.m0);
    b2.device().moveTouch(1, c.start1 + c.m1);
    b2.frame();

    const TransformStep got =
        s.CalculateNextTransform(b2.input, kFrame, kPitchedRight, kPitchedUp, kPitchedForward);
    const Vec3 expected =
        (kPitchedRight * c.pan.x + kPitchedUp * c.pan.y) * 2.0f - kPitchedForward * c.closer * 3.0f;
    expectNear(got.translation, expected, 1e-3f);
    expectSameRotation(got.rotation, quatIdentity());
    EXPECT_TRUE(s.Moving);
  }
}

TEST_F(MobileCameraTest, PanAndZoomIgnoreTheFrameTime) {
  holdDown(0, Vec2(100.0f, 100.0f));
  bench.device().pressTouch(1, Vec2(200.0f, 100.0f));
  bench.frame();
  bench.device().moveTouch(0, Vec2(100.0f, 104.0f));
  bench.device().moveTouch(1, Vec2(200.0f, 104.0f));
  bench.frame();
  const TransformStep slow = strategy.CalculateNextTransform(bench.input, 1.0f, kPitchedRight,
                                                             kPitchedUp, kPitchedForward);
  const TransformStep fast = strategy.CalculateNextTransform(bench.input, 0.001f, kPitchedRight,
                                                             kPitchedUp, kPitchedForward);
  expectNear(slow.translation, kPitchedUp * 4.0f);
  expectNear(fast.translation, kPitchedUp * 4.0f);
}

TEST_F(MobileCameraTest, NoFingersOrThreeAndMoreClearTheMoveAndStandStill) {
  for (int fingers : {0, 3, 4}) {
    SCOPED_TRACE(fingers);
    InputBench b;
    MobileCamera s;
    s.Moving = true;
    s.Camera.MoveSpeed = 5.0f;
    s.Camera.LookSpeed = 1.0f;
    for (int i = 0; i < fingers; ++i) b.device().pressTouch(i, Vec2(80.0f * float(i), 10.0f));
    b.frame();
    for (int i = 0; i < fingers; ++i) b.device().moveTouch(i, Vec2(80.0f * float(i) + 9.0f, 30.0f));
    b.frame();
    const TransformStep got =
        s.CalculateNextTransform(b.input, kFrame, kPitchedRight, kPitchedUp, kPitchedForward);
    EXPECT_FALSE(s.Moving);
    expectNear(got.translation, kVec3Zero);
    expectSameRotation(got.rotation, quatIdentity());
  }
}

}  // namespace
}  // namespace app::test

// The gravity camera: the reset to the start pose every frame, the moving average of the
// accelerometer, the two turns around the pivot and the restore on disable.
#include <string>
#include <vector>

#include "app/camera/GravityCamera.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "tests/app/camera/CameraFixture.h"

namespace app::test {
namespace {

// Puts a GravityCamera on an object at a fixed start pose, feeds it accelerometer readings frame
// by frame and compares its world pose with the one turned() works out separately. In each frame
// the component adds the reading to its filter, averages the samples, makes two angles from the
// average and turns the start pose about the target's position plus centerOffset. A reading
// therefore gives its full angle only once older, different samples have left the window, which is
// why most tests hold it for several frames.
const Vec3 kStart(0.0f, 1.0f, -10.0f);
const Quat kStartRotation = angleAxis(5.0f, kVec3Up);
const Vec3 kModel(0.0f, 0.0f, 0.0f);

struct Pose {
  Vec3 position;
  Quat rotation;
};

// The start pose turned about the pivot by `horizontal` degrees about the world up, then by
// `vertical` degrees about the world x axis.
Pose turned(Vec3 pivot, float horizontal, float vertical) {
  // The right-hand factor acts first, so the horizontal turn comes before the vertical one.
  // Swapping them would give another pose whenever both angles are non-zero.
  const Quat turn = angleAxis(vertical, kVec3Right) * angleAxis(horizontal, kVec3Up);
  return {pivot + rotate(turn, kStart - pivot), turn * kStartRotation};
}

class GravityCameraTest : public CameraEngineTest {
 protected:
  Scene* scene = nullptr;
  SceneObject* model = nullptr;

  GravityCameraTest() {
    scene = &open("lesson");
    model = &scene->createObject("model");
    model->transform().setPosition(kModel);
  }

  GravityCamera& gravity() {
    SceneObject& object = scene->createObject("camera");
    object.transform().setPositionAndRotation(kStart, kStartRotation);
    auto& g = object.addComponent<GravityCamera>();
    g.target = model;
    return g;
  }

  // The reading stays set on the device afterwards, so a plain engine.step() repeats it.
  void tilt(Vec3 g, int frames = 1) {
    device().setAcceleration(g);
    for (int i = 0; i < frames; ++i) engine.step();
  }

  static void expectPose(const GravityCamera& g, const Pose& p) {
    expectNear(g.transform().position(), p.position, 1e-3f);
    expectSameRotation(g.transform().rotation(), p.rotation);
  }
};

TEST_F(GravityCameraTest, TheAveragedTiltGivesTheTwoAngles) {
  struct Case {
    std::string name;
    Vec3 reading;
    float horizontal;
    float vertical;
  };
  // The horizontal angle is -x * 60 and the vertical one (y + 0.5) * 2 * 30, with both factors
  // held to -1..1. For x = -0.25 and y = -0.25 that gives 15 and 15 degrees; z has no part in it.
  const std::vector<Case> cases{
      {"level at -0.5 g: no turn", {0.0f, -0.5f, -0.8f}, 0.0f, 0.0f},
      {"y 0: full vertical range", {0.0f, 0.0f, 0.0f}, 0.0f, 30.0f},
      {"y 0.5: clamped", {0.0f, 0.5f, 0.0f}, 0.0f, 30.0f},
      {"y -1: the other end", {0.0f, -1.0f, 0.0f}, 0.0f, -30.0f},
      {"y -0.75: halfway down", {0.0f, -0.75f, 0.0f}, 0.0f, -15.0f},
      {"x 1: full swing the other way", {1.0f, -0.5f, 0.0f}, -60.0f, 0.0f},
      {"x -1", {-1.0f, -0.5f, 0.0f}, 60.0f, 0.0f},
      {"x 3: clamped", {3.0f, -0.5f, 0.0f}, -60.0f, 0.0f},
      {"x -0.25 and y -0.25", {-0.25f, -0.25f, 5.0f}, 15.0f, 15.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GravityCamera& g = gravity();
    tilt(c.reading, 8);
    expectPose(g, turned(kModel, c.horizontal, c.vertical));
    // Takes this camera out before the next case adds its own.
    g.sceneObject().setActive(false);
  }
}

TEST_F(GravityCameraTest, RangesAndTheCentreOffsetShapeTheTurn) {
  GravityCamera& g = gravity();
  g.horizontalRange = 10.0f;
  g.verticalRange = 50.0f;
  g.centerOffset = Vec3(0.0f, 2.0f, 1.0f);
  tilt(Vec3(0.5f, -0.4f, 0.0f), 6);
  // Here -0.5 * 10 = -5 degrees and (-0.4 + 0.5) * 2 * 50 = 10 degrees, about a pivot moved by the
  // offset.
  expectPose(g, turned(kModel + g.centerOffset, -5.0f, 10.0f));
}

TEST_F(GravityCameraTest, EveryFrameStartsFromTheStartPoseSoNothingDrifts) {
  GravityCamera& g = gravity();
  // If each turn were added to the pose of the frame before, 30 frames would carry the camera far
  // past 60 degrees.
  tilt(Vec3(-1.0f, 0.0f, 0.0f), 30);
  expectPose(g, turned(kModel, 60.0f, 30.0f));
  tilt(Vec3(0.0f, -0.5f, 0.0f), 10);
  expectPose(g, turned(kModel, 0.0f, 0.0f));
}

TEST_F(GravityCameraTest, ThePivotFollowsTheModel) {
  GravityCamera& g = gravity();
  tilt(Vec3(0.0f, 0.0f, 0.0f), 5);
  const Vec3 moved(3.0f, 0.0f, 2.0f);
  model->transform().setPosition(moved);
  // One step is enough, because the pivot is read from the target in every frame and is not
  // averaged as the readings are.
  engine.step();
  expectPose(g, turned(moved, 0.0f, 30.0f));
}

TEST_F(GravityCameraTest, TheFirstFrameAveragesOneSampleThenTheWindowMoves) {
  GravityCamera& g = gravity();
  tilt(Vec3(1.0f, -0.5f, 0.0f));
  EXPECT_EQ(g.filter.size(), 1u);
  expectPose(g, turned(kModel, -60.0f, 0.0f));

  // The one full reading is averaged with more and more level ones, then leaves the window.
  const std::vector<float> expected{-30.0f, -20.0f, -15.0f, -12.0f, 0.0f, 0.0f};
  // The sum stays at one full reading while the count grows: -60/2 = -30, then /3, /4 and /5 =
  // -12. The sixth sample pushes it out and leaves 0.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    tilt(Vec3(0.0f, -0.5f, 0.0f));
    EXPECT_EQ(g.filter.size(), std::min<std::size_t>(i + 2, 5));
    expectPose(g, turned(kModel, expected[i], 0.0f));
  }
}

TEST_F(GravityCameraTest, ALoweredWindowShrinksTheQueueOneSampleAFrame) {
  GravityCamera& g = gravity();
  tilt(Vec3(0.0f, -0.5f, 0.0f), 7);
  ASSERT_EQ(g.filter.size(), 5u);
  g.filterWindowSize = 2;
  // A frame adds one sample and removes at most two, so the size goes 5 + 1 - 2 = 4, then 3, then
  // 2, where it stays.
  for (std::size_t size : {4u, 3u, 2u, 2u}) {
    tilt(Vec3(0.0f, -0.5f, 0.0f));
    EXPECT_EQ(g.filter.size(), size);
  }
  // Only the newest samples are left: two frames of a new reading fill the window.
  tilt(Vec3(-1.0f, -0.5f, 0.0f), 2);
  expectPose(g, turned(kModel, 60.0f, 0.0f));
}

TEST_F(GravityCameraTest, AWindowBelowOneStillAveragesTheLatestSample) {
  for (int window : {0, -3}) {
    SCOPED_TRACE(window);
    GravityCamera& g = gravity();
    g.filterWindowSize = window;
    tilt(Vec3(-1.0f, -0.5f, 0.0f), 3);
    // The newest sample is kept whatever the window says, so the average never divides by zero.
    EXPECT_EQ(g.filter.size(), 1u);
    expectPose(g, turned(kModel, 60.0f, 0.0f));
    g.sceneObject().setActive(false);
  }
}

TEST_F(GravityCameraTest, DisablingSnapsBackAndReenablingKeepsTheFirstStartPose) {
  GravityCamera& g = gravity();
  tilt(Vec3(0.7f, 0.0f, 0.0f), 5);
  g.setEnabled(false);
  // Zero turns mean the start pose itself, so disabling must undo the tilt at once, without
  // another step.
  expectPose(g, turned(kModel, 0.0f, 0.0f));

  // A move made while disabled is lost: the start pose is recorded once, at the first start, and
  // the next frame puts the camera back there.
  g.transform().setPosition(Vec3(9.0f, 9.0f, 9.0f));
  g.setEnabled(true);
  tilt(Vec3(0.0f, -0.5f, 0.0f), 6);
  expectPose(g, turned(kModel, 0.0f, 0.0f));
  EXPECT_EQ(g.initialPosition, kStart);
}

TEST_F(GravityCameraTest, DisablingBeforeTheFirstStartLeavesTheObjectWhereItIs) {
  GravityCamera& g = gravity();
  g.setEnabled(false);
  // No start pose has been recorded yet, so there is nothing to go back to.
  expectNear(g.transform().position(), kStart);
  g.transform().setPosition(Vec3(4.0f, 0.0f, -10.0f));
  g.setEnabled(true);
  engine.step();
  // The pose is taken when the component first starts, not when it was added, so the move made in
  // between counts.
  EXPECT_EQ(g.initialPosition, Vec3(4.0f, 0.0f, -10.0f));
}

TEST_F(GravityCameraTest, WithoutATargetTheViewHoldsItsStartPose) {
  GravityCamera& g = gravity();
  g.target.reset();
  tilt(Vec3(1.0f, 0.0f, 0.0f), 3);
  expectPose(g, turned(kModel, 0.0f, 0.0f));
  // Readings are still collected without a target, one for each of the three frames.
  EXPECT_EQ(g.filter.size(), 3u);
}

TEST(GravityCameraClamp, ComparesLikeTheValuesDo) {
  struct Case {
    float val, min, max, expected;
  };
  // Both ends belong to the range: a value equal to min or max comes back unchanged.
  const std::vector<Case> cases{
      {-5.0f, -1.0f, 1.0f, -1.0f}, {-1.0f, -1.0f, 1.0f, -1.0f}, {0.25f, -1.0f, 1.0f, 0.25f},
      {1.0f, -1.0f, 1.0f, 1.0f},   {7.0f, -1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.val);
    EXPECT_EQ(GravityCamera::Clamp(c.val, c.min, c.max), c.expected);
  }
  EXPECT_EQ(GravityCamera::Clamp(12, 0, 10), 10);
  // Clamp also takes types that are not numbers, as long as they can be compared: "m" sorts after
  // "k", so the upper end is returned.
  EXPECT_EQ(GravityCamera::Clamp(std::string("m"), std::string("a"), std::string("k")), "k");
}

}  // namespace
}  // namespace app::test

#include "TrackingFixture.h"

namespace platform::test {
namespace {

using TrackingPoseTest = TrackingTest;

TargetPose poseAt(Vec3 position, Vec3 euler = {0, 0, 0}) {
  return TargetPose{position, fromEuler(euler)};
}

ImageCorners cornersFrom(float x) {
  return {Vec2(x, 10), Vec2(x, 90), Vec2(x + 80, 90), Vec2(x + 80, 10)};
}

void expectPose(const std::optional<TargetPose>& have, const TargetPose& want) {
  ASSERT_TRUE(have.has_value());
  EXPECT_EQ(have->position, want.position);
  EXPECT_TRUE(approximately(have->rotation, want.rotation));
}

TEST_F(TrackingPoseTest, AFoundMayCarryAPoseAndCornersOrNeither) {
  struct Case {
    const char* name;
    std::optional<TargetPose> pose;
    std::optional<ImageCorners> corners;
  };
  const std::vector<Case> cases = {
      {"neither", std::nullopt, std::nullopt},
      {"a pose", poseAt({0.1f, -0.05f, 0.4f}, {80, 10, 0}), std::nullopt},
      {"corners", std::nullopt, cornersFrom(20)},
      {"both", poseAt({0, 0, 0.3f}), cornersFrom(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene& scene = open("lesson");
    ImageTarget& a = target("Page A", &scene);
    handler(a);
    frames(1);
    script().find("Page A", c.pose, c.corners);
    EXPECT_EQ(frame(), (Journal{"Page A found"}));
    EXPECT_EQ(tracker().pose("Page A").has_value(), c.pose.has_value());
    if (c.pose) expectPose(tracker().pose(a), *c.pose);
    EXPECT_EQ(tracker().corners(a), c.corners);
    script().lose("Page A");
    frames(1);
  }
}

TEST_F(TrackingPoseTest, ThePoseIsKeptWhileTrackedUpdatedByLaterFoundsAndDroppedOnLost) {
  ImageTarget& a = target("Page A");
  handler(a);
  frames(1);
  const TargetPose first = poseAt({0, 0, 0.5f}, {90, 0, 0});
  script().find("Page A", first, cornersFrom(0));
  EXPECT_EQ(frame(), (Journal{"Page A found"}));
  frames(3);
  expectPose(tracker().pose(a), first);

  // The page moves: a found of a tracked target is not heard but brings the new pose; one
  // that measured nothing new leaves the last.
  const TargetPose moved = poseAt({0.02f, 0, 0.45f}, {85, 5, 0});
  script().find("Page A", moved);
  EXPECT_TRUE(frame().empty());
  expectPose(tracker().pose(a), moved);
  EXPECT_EQ(tracker().corners(a), cornersFrom(0));
  script().find("Page A", std::nullopt, cornersFrom(30));
  script().find("Page A");
  EXPECT_TRUE(frame().empty());
  expectPose(tracker().pose(a), moved);
  EXPECT_EQ(tracker().corners(a), cornersFrom(30));

  script().lose("Page A");
  EXPECT_EQ(frame(), (Journal{"Page A lost"}));
  EXPECT_FALSE(tracker().pose("Page A"));
  EXPECT_FALSE(tracker().corners("Page A"));
  // Found again without a pose: the old one does not come back.
  script().find("Page A");
  EXPECT_EQ(frame(), (Journal{"Page A found"}));
  EXPECT_FALSE(tracker().pose(a));
  EXPECT_FALSE(tracker().corners(a));
}

TEST_F(TrackingPoseTest, OnlyATrackedTargetHasAPose) {
  ImageTarget& a = target("Page A");
  ImageTarget& b = target("Page B");
  frames(1);
  script().find("Page A", poseAt({0, 0, 1}));
  frames(1);
  EXPECT_FALSE(tracker().pose(b));
  // A target that stops running is no longer tracked, though its name stays in view.
  a.setEnabled(false);
  EXPECT_FALSE(tracker().pose(a));
  EXPECT_TRUE(tracker().pose("Page A"));
  a.setEnabled(true);
  frames(1);
  expectPose(tracker().pose(a), poseAt({0, 0, 1}));
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

// Stands for the AR camera: a component the tracker knows by its role.
class PoseCamera : public Component {
 public:
  PoseCamera() { addRole(kRoleCamera); }
};

TEST_F(TrackingPoseTest, ATrackedTargetWithAPoseStandsWhereThePageIsSeenFromTheCamera) {
  Scene& scene = open("lesson");
  SceneObject& rig = scene.createObject("Rig");
  SceneObject& cam = scene.createObject("Camera", &rig.transform());
  cam.transform().setPosition({1, 2, -3});
  cam.transform().setEulerAngles({0, 90, 0});
  ImageTarget& a = target("Page A", &scene);
  a.transform().setPosition({7, 7, 7});
  frames(1);

  // A scripted find carries no pose and leaves the target where it is.
  script().find("Page A");
  frames(1);
  EXPECT_EQ(a.transform().position(), Vec3(7, 7, 7));

  // Half a metre straight ahead of a camera turned to +x: half a metre along +x from it.
  const TargetPose ahead = poseAt({0, 0, 0.5f}, {-90, 0, 0});
  script().find("Page A", ahead);
  frames(1);
  // No camera yet: seen from the world's origin.
  EXPECT_EQ(a.transform().position(), Vec3(0, 0, 0.5f));
  cam.addComponent<PoseCamera>();
  script().find("Page A", ahead);
  frames(1);
  const Vec3 at = a.transform().position();
  EXPECT_NEAR(at.x, 1.5f, 1e-5f);
  EXPECT_NEAR(at.y, 2.0f, 1e-5f);
  EXPECT_NEAR(at.z, -3.0f, 1e-5f);
  EXPECT_TRUE(
      approximately(a.transform().rotation(), fromEuler({0, 90, 0}) * fromEuler({-90, 0, 0})));

  // What lies under the target is laid out in page widths: the printed width, unless the
  // pose says which width it was measured for.
  EXPECT_NEAR(a.transform().lossyScale().x, ImageTarget::kDefaultPrintedWidth, 1e-6f);
  TargetPose measured = ahead;
  measured.pageWidth = 0.3f;
  script().find("Page A", measured);
  frames(1);
  EXPECT_NEAR(a.transform().lossyScale().x, 0.3f, 1e-6f);
  EXPECT_NEAR(a.transform().lossyScale().z, 0.3f, 1e-6f);

  // Lost, it stays where it was last seen.
  script().lose("Page A");
  frames(1);
  EXPECT_NEAR(a.transform().position().x, 1.5f, 1e-5f);
}

TEST_F(TrackingPoseTest, ATargetUnderAScaledParentStillTakesThePagesWidth) {
  Scene& scene = open("lesson");
  SceneObject& rig = scene.createObject("Rig");
  rig.transform().setLocalScale({2, 2, 2});
  ImageTarget& a = scene.createObject("Page A", &rig.transform()).addComponent<ImageTarget>();
  a.setPrintedWidth(0.15f);
  frames(1);
  script().find("Page A", poseAt({0, 0, 0.5f}));
  frames(1);
  EXPECT_NEAR(a.transform().lossyScale().y, 0.15f, 1e-6f);
}

}  // namespace
}  // namespace platform::test

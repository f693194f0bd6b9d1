/*
 * Checks labels that are placed each frame at the screen projection of a point in the scene.
 * Points and labels live in two parallel lists and are matched by index. A label's x and y are
 * screen pixels and its z is the depth in front of the camera, which the tests use to tell which
 * projection a label last received.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/lessons/labels/CalloutText.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "tests/app/lessons/GuideFixture.h"

namespace app::test {
namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

class CalloutTest : public GuideTest {
 protected:
  CalloutTest() {
    camera = &object("Camera").addComponent<platform::Camera>();
    callout = &object("Callouts").addComponent<CalloutText>();
    callout->cam = Ref<platform::Camera>(camera);
  }

  // A label and the point it names.
  void pair(Vec3 point) {
    SceneObject& feature = object("Point");
    feature.transform().setPosition(point);
    SceneObject& label = object("Label");
    labels.push_back(&label);
    // The two lists must grow together, since an index is all that links a point to its label.
    callout->feature.emplace_back(&feature);
    callout->cible.emplace_back(&label);
  }

  platform::Camera* camera = nullptr;
  CalloutText* callout = nullptr;
  std::vector<SceneObject*> labels;
};

TEST_F(CalloutTest, EachLabelFollowsItsPointOnTheScreenEveryFrame) {
  EXPECT_EQ(fieldsOf("CalloutText"), (std::vector<std::string>{"cam", "cible", "feature"}));
  pair(Vec3(0.0f, 0.0f, 5.0f));  // straight ahead: the middle of the 1280 x 720 screen
  pair(Vec3(1.0f, 1.0f, 10.0f));
  engine.step();
  expectNear(labels[0]->transform().position(), Vec3(640.0f, 360.0f, 5.0f), 1e-3f);
  const Vec3 second = labels[1]->transform().position();
  EXPECT_GT(second.x, 640.0f);
  EXPECT_GT(second.y, 360.0f);
  EXPECT_NEAR(second.z, 10.0f, 1e-3f);

  // The model turns: the labels follow on the next frame.
  camera->transform().setPosition(Vec3(0.0f, 0.0f, -5.0f));
  engine.step();
  // The point is 5 ahead of the origin and the camera has moved back by 5, so the depth becomes
  // 10.
  EXPECT_NEAR(labels[0]->transform().position().z, 10.0f, 1e-3f);
}

TEST_F(CalloutTest, ALabelUnderAMovedParentStillLandsOnTheScreenPoint) {
  pair(Vec3(0.0f, 0.0f, 5.0f));
  SceneObject& panel = object("Panel");
  panel.transform().setPosition(Vec3(100.0f, 50.0f, 0.0f));
  // The panel's offset and scale make local and world positions differ: to land on (640, 360) the
  // label needs a local (270, 155), so writing the screen point as a local position would fail
  // here.
  panel.transform().setLocalScale(Vec3(2.0f));
  ASSERT_TRUE(labels[0]->transform().setParent(&panel.transform()));
  engine.step();
  expectNear(labels[0]->transform().position(), Vec3(640.0f, 360.0f, 5.0f), 1e-3f);
}

TEST_F(CalloutTest, APointBehindTheCameraKeepsItsLabelShownWithANegativeDepth) {
  pair(Vec3(0.0f, 0.0f, -4.0f));
  engine.step();
  EXPECT_TRUE(labels[0]->activeSelf());
  EXPECT_NEAR(labels[0]->transform().position().z, -4.0f, 1e-3f);
}

TEST_F(CalloutTest, PointsWithoutALabelAndMissingEntriesAreSkipped) {
  pair(Vec3(0.0f, 0.0f, 5.0f));
  pair(Vec3(0.0f, 0.0f, 6.0f));
  SceneObject& extra = object("Unlabelled");
  extra.transform().setPosition(Vec3(0.0f, 0.0f, 7.0f));
  callout->feature.emplace_back(&extra);  // more points than labels
  // An empty first entry must skip its own label without shifting the pairing or stopping the
  // loop: the second label still gets depth 6.
  callout->feature[0].reset();
  const Vec3 untouched = labels[0]->transform().position();
  engine.step();
  EXPECT_EQ(labels[0]->transform().position(), untouched);
  EXPECT_NEAR(labels[1]->transform().position().z, 6.0f, 1e-3f);

  callout->cam.reset();
  // With a camera this move would change the second label's depth from 6 to 11; keeping 6 shows
  // that nothing is updated without one.
  camera->transform().setPosition(Vec3(0.0f, 0.0f, -5.0f));
  engine.step();
  EXPECT_NEAR(labels[1]->transform().position().z, 6.0f, 1e-3f);
}

}  // namespace
}  // namespace app::test

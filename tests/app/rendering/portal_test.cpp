/*
 * Tests small vector and matrix helpers and a portal that places its cameras at the exit as the
 * main camera stands at the entry. In a frame the portal carries the main camera's pose from one
 * opening to the other and gives each portal camera a projection that cuts away what lies before
 * the exit. The tests pose the main camera, run a frame and read the portal cameras back.
 */
#include <gtest/gtest.h>

#include "app/rendering/MathUtil.h"
#include "app/rendering/Portal.h"
#include "tests/app/rendering/RenderingFixture.h"

namespace app::test {
namespace {

TEST(MathUtil, ConvertsBetweenPositionsAndHomogeneousVectors) {
  EXPECT_EQ(MathUtil::ZeroV3, Vec3(0.0f));
  EXPECT_EQ(MathUtil::OneV3, Vec3(1.0f));
  EXPECT_EQ(MathUtil::PosToV4(Vec3(1, 2, 3)), Vec4(1, 2, 3, 1));
  EXPECT_EQ(MathUtil::ToV3(Vec4(2, 4, 6, 2)), Vec3(2, 4, 6));  // w dropped, not divided by
}

TEST(MathUtil, QuaternionFromMatrixIgnoresTheColumnsLengths) {
  const Quat r = fromEuler(Vec3(20.0f, 70.0f, -10.0f));
  // The three scales differ, so a rotation read from the columns without first normalising them
  // would come out wrong.
  const Mat4 m = trs(Vec3(5.0f, 1.0f, 2.0f), r, Vec3(3.0f, 0.5f, 2.0f));
  EXPECT_TRUE(approximately(MathUtil::QuaternionFromMatrix(m), r, 1e-2f));
}

class PortalTest : public RenderingTest {
 protected:
  PortalTest() {
    main = &camera("Main");
    main->sceneObject().setTag(Camera::kMainCameraTag);
    source = &object("Entry", Vec3(0.0f, 0.0f, 0.0f));
    // The exit is moved and turned against the entry, so that mixing up the two spaces shows in
    // the results.
    destination = &object("Exit", Vec3(10.0f, 0.0f, 5.0f));
    destination->transform().setRotation(angleAxis(90.0f, kVec3Up));
    portal = &object("Portal").addComponent<Portal>();
    portal->MainCamera = main;
    portal->Source = source;
    portal->Destination = destination;
    // Far from both openings, so that a portal camera which was never placed can be told by its
    // position.
    portalCamera = &camera("PortalCam", Vec3(100.0f));
    portal->PortalCameras = {portalCamera};
  }

  // Main camera at `distance` in front of the entry, on its forward axis, facing it.
  void mainInFront(float distance) {
    const Transform& entry = source->transform();
    main->transform().setPosition(entry.position() + entry.forward() * distance);
    main->transform().setRotation(lookRotation(-entry.forward(), kVec3Up));
  }

  // Clip-space visibility of a world point for a camera.
  static bool inFrustum(const Camera& c, Vec3 world) {
    const Vec4 clip = c.projectionMatrix() * c.worldToCameraMatrix() * Vec4(world, 1.0f);
    // Inside means -w to w on each axis, depth included, so no division is needed. A point on or
    // behind the camera's plane has no positive w and is out.
    return clip.w > 0 && clip.z >= -clip.w && clip.z <= clip.w && clip.x >= -clip.w &&
           clip.x <= clip.w && clip.y >= -clip.w && clip.y <= clip.w;
  }

  Camera* main = nullptr;
  SceneObject* source = nullptr;
  SceneObject* destination = nullptr;
  Portal* portal = nullptr;
  Camera* portalCamera = nullptr;
};

TEST_F(PortalTest, TwoUnitsInFrontOfTheEntryIsTwoUnitsBehindTheExit) {
  source->transform().setRotation(angleAxis(30.0f, kVec3Up));
  mainInFront(2.0f);
  frames(1);
  const Transform& exit = destination->transform();
  // The way through includes a half turn about up: 2 units along the entry's forward become 2
  // units against the exit's, and a view along -forward becomes one along +forward, out of the
  // opening.
  expectNear(portalCamera->transform().position(), exit.position() - exit.forward() * 2.0f);
  expectNear(portalCamera->transform().forward(), exit.forward());
  expectNear(portalCamera->transform().up(), kVec3Up);
}

TEST_F(PortalTest, AScaledDestinationScalesTheDistanceButNotTheRotation) {
  destination->transform().setLocalScale(Vec3(3.0f));
  mainInFront(2.0f);
  frames(1);
  const Transform& exit = destination->transform();
  // The distance goes through the exit's scale, 2 x 3 = 6, while the view direction must stay free
  // of it.
  expectNear(portalCamera->transform().position(), exit.position() - exit.forward() * 6.0f);
  expectNear(portalCamera->transform().forward(), exit.forward());
}

TEST_F(PortalTest, UprightOpeningsTurnTheCamerasWithTheMainCamera) {
  Camera& second = camera("Second");
  portal->PortalCameras.push_back(&second);
  mainInFront(2.0f);
  frames(1);
  const Quat before = portalCamera->transform().rotation();
  // Multiplied from the left, this turns about the world's up axis. Both openings are turned only
  // about that axis, so the portal cameras must turn by the same -25 degrees.
  main->transform().setRotation(angleAxis(-25.0f, kVec3Up) * main->transform().rotation());
  frames(1);
  const Quat after = portalCamera->transform().rotation();
  EXPECT_TRUE(approximately(after, angleAxis(-25.0f, kVec3Up) * before, 1e-2f));
  // Every portal camera gets the same pose and projection.
  expectNear(second.transform().position(), portalCamera->transform().position());
  EXPECT_TRUE(approximately(second.transform().rotation(), after, 1e-2f));
  expectNear(second.projectionMatrix(), portalCamera->projectionMatrix());
}

TEST_F(PortalTest, NothingBetweenThePortalCameraAndTheExitIsDrawn) {
  mainInFront(4.0f);
  frames(1);
  ASSERT_TRUE(portalCamera->hasCustomProjection());
  const Transform& exit = destination->transform();
  // The portal camera stands 4 units behind the exit, so this point is 3 units ahead of it and
  // would normally be seen. The next one, 5 units ahead, lies past the opening.
  EXPECT_FALSE(inFrustum(*portalCamera, exit.position() - exit.forward() * 1.0f));
  EXPECT_TRUE(inFrustum(*portalCamera, exit.position() + exit.forward() * 1.0f));
  // The main camera keeps its own projection, and without the portal the point was seen.
  EXPECT_FALSE(main->hasCustomProjection());
  // No frame runs after the reset, as the portal would set its projection again.
  portalCamera->resetProjectionMatrix();
  EXPECT_TRUE(inFrustum(*portalCamera, exit.position() - exit.forward() * 1.0f));
}

TEST_F(PortalTest, WithoutCamerasOrOpeningsNothingMoves) {
  portal->PortalCameras.clear();
  frames(1);
  // The camera is put back so that the second frame tests the missing exit alone.
  portal->PortalCameras = {portalCamera};
  portal->Destination = nullptr;
  frames(1);
  expectNear(portalCamera->transform().position(), Vec3(100.0f));
  EXPECT_FALSE(portalCamera->hasCustomProjection());
}

}  // namespace
}  // namespace app::test

// The camera rig on a scene object: the strategy picked from the device type on every call,
// the camera cycle, and how one frame's step is applied to the rig.
#include <string>
#include <vector>

#include "app/camera/CamController.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "tests/app/camera/CameraFixture.h"

namespace app::test {
namespace {

// Drives a CamController through whole engine frames with scripted keys, mouse and touches, then
// reads back the rig's pose, its CameraIndex and the enabled flags of its cameras. Each rig built
// here points at the same two strategy objects in the fixture, so speeds and the Moving state are
// shared between rigs. A rig starts in the first engine.step() after it is made, and its camera
// list exists only from then on. Key presses count in the frame they begin, so repeated presses
// need a release and a step between them.
class CamControllerTest : public CameraEngineTest {
 protected:
  MobileCamera mobile;
  DesktopCamera desktop;
  Scene* scene = nullptr;

  CamControllerTest() {
    // The move speed comes first, then the look speed. The two strategies differ in move speed, so
    // a distance shows which one made it: 5/60 or 6/60 units a frame.
    mobile.Camera = {5.0f, 1.0f};
    desktop.Camera = {6.0f, 1.0f};
    scene = &open("lesson");
  }

  // A rig with its main camera on and `portals` more cameras off; it starts next frame.
  CamController& rig(int portals, const std::string& name = "rig") {
    SceneObject& object = scene->createObject(name);
    auto& controller = object.addComponent<CamController>();
    controller.MainCamera = &scene->createObject(name + " main").addComponent<Camera>();
    for (int i = 0; i < portals; ++i) {
      auto& camera = scene->createObject(name + " portal").addComponent<Camera>();
      camera.setEnabled(false);
      controller.PortalCameras.emplace_back(&camera);
    }
    // The fixture's own objects are assigned by address, so a test can still change their speeds
    // or Moving after the rig is built and the rig will see it.
    controller.MobileCamera = &mobile;
    controller.DesktopCamera = &desktop;
    return controller;
  }

  void useDevice(DeviceType type) { engine.application().setDeviceType(type); }

  static std::vector<bool> onFlags(const CamController& c) {
    std::vector<bool> flags;
    // An empty reference reads as off instead of being followed.
    for (const auto& camera : c.AllCameras) flags.push_back(camera && camera->enabled());
    return flags;
  }
};

TEST_F(CamControllerTest, TheDeviceTypePicksTheStrategy) {
  struct Case {
    DeviceType device;
    bool cyclesOnC;
    bool cyclesOnThreeFingers;
    Vec3 moveOnW;
  };
  // Each input belongs to one device type at most. For Console and Unknown neither the keys nor
  // the fingers may have an effect.
  const std::vector<Case> cases{
      {DeviceType::Desktop, true, false, kVec3Forward * 6.0f * kFrame},
      {DeviceType::Handheld, false, true, kVec3Zero},
      {DeviceType::Console, false, false, kVec3Zero},
      {DeviceType::Unknown, false, false, kVec3Zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.device));
    useDevice(c.device);
    // One portal is needed for a cycle to show: the index goes from 0 to 1, while with the main
    // camera alone it would wrap back to 0.
    CamController& r = rig(1, "rig " + std::to_string(static_cast<int>(c.device)));
    engine.step();

    device().pressKey(Key::C);
    engine.step();
    EXPECT_EQ(r.CameraIndex, c.cyclesOnC ? 1 : 0);
    device().releaseKey(Key::C);
    // Puts the index back so that the touch check starts from 0, whichever strategy handled the
    // key.
    r.CameraIndex = 0;

    for (int i = 0; i < 3; ++i) device().pressTouch(i, Vec2(100.0f * float(i), 50.0f));
    engine.step();
    EXPECT_EQ(r.CameraIndex, c.cyclesOnThreeFingers ? 1 : 0);
    for (int i = 0; i < 3; ++i) device().releaseTouch(i);
    // Lifted fingers are still reported in the frame of their release, so a second step is needed
    // before the touches are gone and the move can be measured.
    engine.step();
    engine.step();

    const Vec3 before = r.transform().position();
    device().pressKey(Key::W);
    engine.step();
    expectNear(r.transform().position() - before, c.moveOnW);
    device().releaseKey(Key::W);
    engine.step();
    // Leaves only the next case's rig active, since the engine and the strategies are shared by
    // all cases.
    r.sceneObject().setActive(false);
  }
}

TEST_F(CamControllerTest, TheStrategyIsPickedAnewOnEveryFrame) {
  CamController& r = rig(0);
  device().pressKey(Key::W);
  // One step both starts the rig and moves it, by 6/60 = 0.1 units.
  engine.step();
  expectNear(r.transform().position(), kVec3Forward * 6.0f * kFrame);

  useDevice(DeviceType::Handheld);
  engine.step();
  // W is still held, but the handheld strategy does not read it, so the position stays at 0.1.
  expectNear(r.transform().position(), kVec3Forward * 6.0f * kFrame);

  useDevice(DeviceType::Desktop);
  engine.step();
  // Two desktop frames in all, 2 * 6/60 = 0.2 units; the handheld frame between them adds nothing.
  expectNear(r.transform().position(), kVec3Forward * 12.0f * kFrame);
}

TEST_F(CamControllerTest, CyclingWalksTheCameraListAndWraps) {
  CamController& r = rig(2);
  engine.step();
  // Start puts the main camera first and the portals after it in their own order: 1 + 2 = 3.
  ASSERT_EQ(r.AllCameras.size(), 3u);
  EXPECT_EQ(r.AllCameras[0].get(), r.MainCamera.get());
  EXPECT_EQ(r.AllCameras[2].get(), r.PortalCameras[1].get());
  EXPECT_EQ(onFlags(r), (std::vector<bool>{true, false, false})) << "start touches no flag";

  const std::vector<std::vector<bool>> expected{
      {false, true, false}, {false, false, true}, {true, false, false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    device().pressKey(Key::C);
    engine.step();
    device().releaseKey(Key::C);
    engine.step();
    // The three presses give 1, 2 and 0, so the last one wraps back to the main camera.
    EXPECT_EQ(r.CameraIndex, static_cast<int>((i + 1) % 3));
    EXPECT_EQ(onFlags(r), expected[i]);
  }
}

TEST_F(CamControllerTest, AloneTheMainCameraGoesOffAndOnAgain) {
  CamController& r = rig(0);
  engine.step();
  device().pressKey(Key::C);
  engine.step();
  EXPECT_EQ(r.CameraIndex, 0);
  // The next index is (0 + 1) % 1 = 0, so the same camera is switched off and on. The off must
  // come first, or the only camera would end up disabled.
  EXPECT_TRUE(r.MainCamera->enabled());
}

TEST_F(CamControllerTest, TheCycleIsFixedAtStart) {
  CamController& r = rig(1);
  engine.step();
  // Added after start, so it is in PortalCameras but not in AllCameras, and two presses are enough
  // to come back to 0.
  r.PortalCameras.emplace_back(&scene->createObject("late").addComponent<Camera>());
  for (int i = 0; i < 2; ++i) {
    device().pressKey(Key::C);
    engine.step();
    device().releaseKey(Key::C);
    engine.step();
  }
  EXPECT_EQ(r.AllCameras.size(), 2u);
  EXPECT_EQ(r.CameraIndex, 0);
}

TEST_F(CamControllerTest, MissingOrDestroyedCamerasAreSkippedWhenCycling) {
  CamController& r = rig(2);
  r.MainCamera.reset();
  engine.step();
  ASSERT_EQ(r.AllCameras.size(), 3u) << "the missing main camera keeps its place";
  scene->destroy(r.PortalCameras[0]->sceneObject());
  engine.step();

  // The index still visits the empty places 0 and 1; only the switching of flags is skipped there.
  for (int expected : {1, 2, 0, 1}) {
    device().pressKey(Key::C);
    engine.step();
    device().releaseKey(Key::C);
    engine.step();
    EXPECT_EQ(r.CameraIndex, expected);
  }
  // The one camera left went on at the second press and off again at the third, when the index
  // moved to the empty place 0.
  EXPECT_FALSE(r.AllCameras[2]->enabled());
}

TEST_F(CamControllerTest, MissingStrategyLeavesTheRigStill) {
  CamController& r = rig(1);
  // The device type still asks for the desktop strategy, but the rig has none to call, so neither
  // W nor C may do anything.
  r.DesktopCamera.reset();
  device().pressKey(Key::W);
  device().pressKey(Key::C);
  engine.step();
  engine.step();
  expectNear(r.transform().position(), kVec3Zero);
  EXPECT_EQ(r.CameraIndex, 0);
}

TEST_F(CamControllerTest, AFrameRecordsThePositionThenMovesAndTurnsTheRig) {
  CamController& r = rig(0);
  desktop.Camera.LookSpeed = 5.0f;
  const Quat pitched = angleAxis(30.0f, kVec3Right);
  r.transform().setPosition(Vec3(1.0f, 2.0f, 3.0f));
  r.transform().setLocalRotation(pitched);
  const Vec3 forward = r.transform().forward();

  // The button and W are held through both frames while the mouse moves only before the second, so
  // the first frame moves the rig without turning it.
  device().pressMouse(1);
  device().pressKey(Key::W);
  engine.step();
  device().moveMouse(Vec2(40.0f, 0.0f));
  engine.step();

  const Vec3 afterFirst = Vec3(1.0f, 2.0f, 3.0f) + forward * 6.0f * kFrame;
  // This is where the rig stood before the second step, one frame's travel from the start.
  expectNear(r.PreviousPosition, afterFirst);
  // The second move still follows the old forward, because the strategy is given the rig's
  // directions as they were before this frame's turn.
  expectNear(r.transform().position(), afterFirst + forward * 6.0f * kFrame);
  // The turn comes before the old rotation: a yaw about the world's up of 4 * 5 degrees.
  expectSameRotation(r.transform().localRotation(), angleAxis(20.0f, kVec3Up) * pitched);
}

TEST_F(CamControllerTest, TheMoveIsInWorldSpaceAndTheTurnRelativeToTheParent) {
  SceneObject& parent = scene->createObject("parent");
  parent.transform().setRotation(angleAxis(90.0f, kVec3Up));
  CamController& r = rig(0);
  // With false the rig takes on the parent's rotation instead of keeping its world pose.
  r.transform().setParent(&parent.transform(), false);
  device().pressKey(Key::W);
  engine.step();
  // The rig faces the parent's forward, world +x, and moves along it.
  expectNear(r.transform().position(), kVec3Right * 6.0f * kFrame);
  // The same move seen from the parent: world +x is its local +z, 0.1 units along.
  expectNear(r.transform().localPosition(), Vec3(0.0f, 0.0f, 6.0f * kFrame));
}

TEST_F(CamControllerTest, ThreeFingersTogetherSwitchAndStopTheMove) {
  useDevice(DeviceType::Handheld);
  CamController& r = rig(1);
  engine.step();
  // Set by hand so that the clearing by three fingers can be seen.
  mobile.Moving = true;
  for (int i = 0; i < 3; ++i) device().pressTouch(i, Vec2(100.0f * float(i), 50.0f));
  engine.step();
  EXPECT_EQ(r.CameraIndex, 1);
  EXPECT_FALSE(mobile.Moving);
  expectNear(r.transform().position(), kVec3Zero);

  // Three fingers whose touches began in different frames do not switch.
  for (int i = 0; i < 3; ++i) device().releaseTouch(i);
  engine.step();
  engine.step();
  device().pressTouch(0, Vec2(0.0f, 0.0f));
  engine.step();
  device().pressTouch(1, Vec2(100.0f, 0.0f));
  device().pressTouch(2, Vec2(200.0f, 0.0f));
  engine.step();
  // Three fingers are down in the last frame, but only two of them begin there.
  EXPECT_EQ(r.CameraIndex, 1);
}

TEST_F(CamControllerTest, ADoubleTapHeldMovesAtMoveSpeedUntilLifted) {
  useDevice(DeviceType::Handheld);
  CamController& r = rig(0);
  device().tap(0, Vec2(300.0f, 300.0f));
  engine.step();
  engine.step();
  expectNear(r.transform().position(), kVec3Zero);  // a single tap only turns

  device().pressTouch(0, Vec2(300.0f, 300.0f));
  for (int i = 0; i < 60; ++i) engine.step();
  // 60 frames of 5/60 units add up to 5; the wider tolerance takes in the rounding of the sum.
  expectNear(r.transform().position(), kVec3Forward * 5.0f, 1e-3f);

  device().releaseTouch(0);
  engine.step();  // the lifted finger is still reported in its last frame
  engine.step();
  const Vec3 stopped = r.transform().position();
  engine.step();
  expectNear(r.transform().position(), stopped);
  EXPECT_FALSE(mobile.Moving);
}

TEST_F(CamControllerTest, RigsSharingAnAssetShareTheMove) {
  useDevice(DeviceType::Handheld);
  CamController& first = rig(0, "first");
  CamController& second = rig(0, "second");
  engine.step();
  mobile.Moving = true;  // as if a double tap had been seen
  device().pressTouch(0, Vec2(10.0f, 10.0f));
  engine.step();
  // One finger and one Moving flag move both rigs, each by 5/60 units along its own forward.
  expectNear(first.transform().position(), kVec3Forward * 5.0f * kFrame);
  expectNear(second.transform().position(), kVec3Forward * 5.0f * kFrame);
}

TEST_F(CamControllerTest, WithoutSpeedsOnlyTwoFingerPanAndZoomMove) {
  useDevice(DeviceType::Handheld);
  mobile.Camera = {};
  CamController& r = rig(0);
  device().tap(0, Vec2(300.0f, 300.0f));
  engine.step();
  engine.step();
  device().pressTouch(0, Vec2(300.0f, 300.0f));
  engine.step();
  device().moveTouch(0, Vec2(340.0f, 320.0f));
  engine.step();
  // The double tap sets the state even at speed zero; only the distance it gives is zero.
  EXPECT_TRUE(mobile.Moving);
  expectNear(r.transform().position(), kVec3Zero);
  expectSameRotation(r.transform().rotation(), quatIdentity());

  device().pressTouch(1, Vec2(440.0f, 320.0f));
  engine.step();
  device().moveTouch(0, Vec2(340.0f, 327.0f));
  device().moveTouch(1, Vec2(440.0f, 327.0f));
  engine.step();
  // Both fingers rise by 7 pixels and keep their distance, so the zoom is 0 and the pan is 7 at
  // the default PanSpeed of 1, with no frame time in it.
  expectNear(r.transform().position(), kVec3Up * 7.0f);
}

}  // namespace
}  // namespace app::test

/*
 * Feeds keys, mouse and device state through the scripted source and reads them back from the
 * input service frame by frame. Events are queued first and become visible when a frame runs, so a
 * test queues, steps, then reads. A down or up edge lasts one frame, while the held state spans
 * the frames between them. Edges of the same key or button that are queued together are spread
 * over successive frames, so neither is lost.
 */
#include "InputFixture.h"

namespace platform::test {
namespace {

using KeysMouseTest = InputTest;

// What one frame should report for a key or button: the press edge, the held state and the release
// edge.
struct Edges {
  bool down;
  bool held;
  bool up;
};

TEST_F(KeysMouseTest, KeyAndButtonEdgesOverFrames) {
  // One press on frame 1, a release on frame 3; what each frame reads.
  const std::vector<Edges> expected = {
      {true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
  script().pressKey(Key::W);
  script().pressMouse(1);
  for (std::size_t frame = 0; frame < expected.size(); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame + 1));
    // Index 2 is the third frame. The release is queued before that frame runs, so the up edge
    // shows in it and held is already false.
    if (frame == 2) {
      script().releaseKey(Key::W);
      script().releaseMouse(1);
    }
    frames(1);
    EXPECT_EQ(input().keyDown(Key::W), expected[frame].down);
    EXPECT_EQ(input().key(Key::W), expected[frame].held);
    EXPECT_EQ(input().keyUp(Key::W), expected[frame].up);
    EXPECT_EQ(input().mouseButtonDown(1), expected[frame].down);
    EXPECT_EQ(input().mouseButton(1), expected[frame].held);
    EXPECT_EQ(input().mouseButtonUp(1), expected[frame].up);
    // Follows the press edge, so it is false on the second frame although the key is still held.
    EXPECT_EQ(input().anyKeyDown(), expected[frame].down);
    EXPECT_FALSE(input().key(Key::S));
  }
}

TEST_F(KeysMouseTest, APressAndReleaseQueuedTogetherAreSeenOnTwoFrames) {
  script().pressKey(Key::C);
  script().pressMouse(0);
  script().releaseKey(Key::C);
  script().releaseMouse(0);
  frames(1);
  EXPECT_TRUE(input().keyDown(Key::C));
  EXPECT_TRUE(input().mouseButtonDown(0));
  EXPECT_TRUE(input().primaryPointerHeld());
  // Nothing new is queued here; this frame takes the releases held back from the one before.
  frames(1);
  EXPECT_TRUE(input().keyUp(Key::C));
  EXPECT_TRUE(input().mouseButtonUp(0));
  EXPECT_FALSE(input().primaryPointerHeld());
  // Both releases have been consumed, so nothing is left to leak into a later frame.
  EXPECT_EQ(script().pendingCount(), 0u);
}

TEST_F(KeysMouseTest, OutOfRangeButtonsReadAsNeverPressed) {
  script().pressMouse(5);
  frames(1);
  EXPECT_FALSE(input().mouseButton(5));
  EXPECT_FALSE(input().mouseButtonDown(-1));
  // The press of button 5 must not count as a key going down either.
  EXPECT_FALSE(input().anyKeyDown());
}

TEST_F(KeysMouseTest, MouseAxesAreThisFramesMovementInAxisUnits) {
  // The first move gives a known starting point, so the second yields 120 - 100 = 20 and 90 - 100
  // = -10.
  script().moveMouse({100, 100});
  frames(1);
  script().moveMouse({120, 90});
  frames(1);
  EXPECT_EQ(input().mouseDelta(), Vec2(20, -10));
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 20 * Input::kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(input().axis("Mouse Y"), -10 * Input::kMouseAxisPerPixel);
  // With no new move the delta falls back to zero and does not keep its last value.
  frames(1);
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0.0f);
}

TEST_F(KeysMouseTest, AnUnknownAxisReadsZeroAndIsLoggedOnce) {
  EXPECT_EQ(input().axis("Horizontal"), 0.0f);
  EXPECT_EQ(input().axis("Horizontal"), 0.0f);
  EXPECT_EQ(input().axis("mouse x"), 0.0f);  // names match exactly
  // Three reads give two lines: one for both reads of Horizontal and one for the lowercase name.
  EXPECT_EQ(capture.lines().size(), 2u);
  EXPECT_TRUE(capture.containsSubstring("'Horizontal'"));
}

TEST_F(KeysMouseTest, AccelerometerAndDeviceComeThrough) {
  script().setAcceleration({0.2f, -0.9f, 0.1f});
  engine.application().setDeviceType(DeviceType::Handheld);
  engine.application().setScreenSize(1080, 1920);
  engine.application().setOrientation(ScreenOrientation::LandscapeLeft);
  frames(1);
  EXPECT_EQ(input().acceleration(), Vec3(0.2f, -0.9f, 0.1f));
  EXPECT_EQ(input().deviceType(), DeviceType::Handheld);
  EXPECT_EQ(input().screenWidth(), 1080);
  EXPECT_EQ(input().screenHeight(), 1920);
  // The size is taller than wide, yet the orientation set on the application comes through and is
  // not derived from the shape.
  EXPECT_EQ(input().orientation(), ScreenOrientation::LandscapeLeft);
}

TEST_F(KeysMouseTest, InstallingTwiceKeepsOneServiceAndOneSample) {
  Input* first = &input();
  installInput(engine);
  EXPECT_EQ(&input(), first);
  script().pressKey(Key::Space);
  frames(1);
  EXPECT_TRUE(input().keyDown(Key::Space));  // a second sampling hook would hide the edge
}

// Turns queued for one frame add up; the next frame starts with the wheel still, and a turn
// queued behind an edge that must wait waits with it, in order.
TEST_F(KeysMouseTest, WheelTurnsAddUpWithinTheirFrame) {
  script().scrollMouse({0, 1});
  script().scrollMouse({0.5f, -3});
  frames(1);
  // The sums are 0 + 0.5 across and 1 - 3 = -2 along the wheel.
  EXPECT_EQ(input().mouseScrollDelta(), Vec2(0.5f, -2));
  frames(1);
  EXPECT_EQ(input().mouseScrollDelta(), kVec2Zero);

  script().pressMouse(0);
  script().releaseMouse(0);
  script().scrollMouse({0, 4});
  frames(1);
  EXPECT_TRUE(input().mouseButtonDown(0));
  EXPECT_EQ(input().mouseScrollDelta(), kVec2Zero);
  frames(1);
  EXPECT_TRUE(input().mouseButtonUp(0));
  EXPECT_EQ(input().mouseScrollDelta(), Vec2(0, 4));
}

}  // namespace
}  // namespace platform::test

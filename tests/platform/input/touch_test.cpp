/*
 * Sends scripted touches through the input service and checks phases, order and tap counts. A
 * finger goes through Began, Moved or Stationary, then Ended or Cancelled, and stays listed for
 * the frame that reports its end. Tap counts chain when a new press comes soon enough and close
 * enough to the last tap.
 */
#include "InputFixture.h"

namespace platform::test {
namespace {

using TouchTest = InputTest;

TEST_F(TouchTest, PhasesFollowTheFingerAcrossFrames) {
  script().pressTouch(3, {100, 200});
  script().moveTouch(3, {110, 195});  // waits: a finger is not seen moving as it lands
  frames(1);
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().touch(0).fingerId, 3);
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input().touch(0).deltaPosition, Vec2(0, 0));

  // The move held back earlier arrives now, with its delta measured from the landing point.
  frames(1);
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input().touch(0).position, Vec2(110, 195));
  EXPECT_EQ(input().touch(0).deltaPosition, Vec2(10, -5));

  frames(1);
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input().touch(0).deltaPosition, Vec2(0, 0));

  script().releaseTouch(3);
  frames(1);
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
  // The ended touch was reported once and is now dropped.
  frames(1);
  EXPECT_EQ(input().touchCount(), 0);
  EXPECT_EQ(input().touchById(3), nullptr);
}

TEST_F(TouchTest, FingersKeepTheOrderTheyTouchedDownIn) {
  script().pressTouch(7, {10, 10});
  frames(1);
  script().pressTouch(2, {20, 20});
  // Finger 7 ends in the same frame that finger 2 lands, and still keeps its place ahead of it.
  script().cancelTouch(7);
  frames(1);
  ASSERT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().touch(0).fingerId, 7);
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Cancelled);
  EXPECT_EQ(input().touch(1).fingerId, 2);
  EXPECT_EQ(input().touch(1).phase, TouchPhase::Began);
  // Finger 2 is down, so the pointer counts as held despite the cancelled one.
  EXPECT_TRUE(input().primaryPointerHeld());
}

TEST_F(TouchTest, TapCountsFollowTimeAndDistance) {
  struct Case {
    const char* name;
    int framesBetween;  // frames after the first release before the second press
    Vec2 secondAt;
    int expected;
  };
  // Frames are 1/60 s; the first tap is lifted at (100, 100).
  const std::vector<Case> cases = {
      {"quick and close", 5, {110, 100}, 2},
      {"too slow", 30, {100, 100}, 1},
      {"too far", 5, {100, 140}, 1},
      {"at the distance limit", 5, {130, 100}, 2},
  };
  int finger = 0;
  // A press 30 pixels away still chains and one 40 away does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One second, longer than the 30-frame gap that already breaks a chain.
    frames(60);  // forget earlier taps
    script().tap(finger, {100, 100});
    // A tap needs two frames, one for its press and one for its release.
    frames(2);
    // One less, because the frame that samples the second press completes the gap: 5 frames is
    // about 0.083 s and 30 is 0.5 s.
    frames(c.framesBetween - 1);
    script().pressTouch(finger + 1, c.secondAt);
    frames(1);
    const Touch* second = input().touchById(finger + 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->tapCount, c.expected);
    script().releaseTouch(finger + 1);
    frames(2);
    // Each case uses two finger ids, so the next starts with fresh ones.
    finger += 2;
  }
}

TEST_F(TouchTest, ATripleTapCountsThreeAndAHeldTouchKeepsItsCount) {
  script().tap(0, {50, 50});
  frames(4);
  script().tap(0, {52, 50});
  frames(4);
  script().pressTouch(0, {51, 49});
  frames(1);
  EXPECT_EQ(input().touch(0).tapCount, 3);
  // The finger travels about 42 pixels and stays down half a second; neither resets a count fixed
  // at the press.
  script().moveTouch(0, {80, 80});
  frames(30);
  EXPECT_EQ(input().touch(0).tapCount, 3);
}

}  // namespace
}  // namespace platform::test

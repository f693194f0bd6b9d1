// Transitions of local position and scale: eases, channels shared between transitions,
// cancels and destroyed objects.
#include <algorithm>
#include <vector>

#include "TweenFixture.h"

namespace platform::test {
namespace {

using TransitionsTest = TweenTest;

// After 15 of 60 frames Smooth stands at 0.15625, so x has covered 31.25 of its 200 units and
// reads 508.75. The final comparison is exact and includes y and z, which a one-axis transition
// must leave alone.
TEST_F(TransitionsTest, SmoothSlideOfOneAxis) {
  SceneObject& entry = object();
  entry.transform().setLocalPosition(Vec3(540.0f, 7.0f, 1.0f));
  const TransitionId id = transitions().localPositionX(entry, 340.0f, 1.0f, TransitionEase::Smooth);
  frames(15);
  EXPECT_NEAR(entry.transform().localPosition().x, 540.0f - 200.0f * 0.15625f, 1e-3f);
  frames(45);
  EXPECT_EQ(entry.transform().localPosition(), Vec3(340.0f, 7.0f, 1.0f));
  EXPECT_FALSE(transitions().isRunning(id));
  EXPECT_FALSE(transitions().isTransitioning(entry));
}

TEST_F(TransitionsTest, BackOvershootsThenSettlesOnItsTarget) {
  SceneObject& title = object();
  title.transform().setLocalScale(Vec3(0.0f, 0.0f, 1.0f));
  transitions().localScaleXY(title, Vec2(1.0f, 1.0f), 0.3f, TransitionEase::Back);
  float peak = 0.0f;
  // 0.3 s is 18 frames. The ninth is the halfway point, where Back is already at about 1.088, so
  // the 1.05 threshold is passed well before the end.
  for (int i = 0; i < 18; ++i) {
    engine.step();
    peak = std::max(peak, title.transform().localScale().x);
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_EQ(title.transform().localScale(), Vec3(1.0f, 1.0f, 1.0f));  // z untouched
}

// The variable delay is passed as the duration: the slides start together and differ in length,
// which is what makes them end one after another.
TEST_F(TransitionsTest, StaggeredSlidesEndOneAfterAnother) {
  std::vector<SceneObject*> entries;
  float delay = 0.7f;
  for (int i = 0; i < 5; ++i) {
    entries.push_back(&object("entry"));
    transitions().localPositionX(*entries.back(), 347.1f, delay, TransitionEase::Smooth);
    delay += 0.1f;
  }
  // 0.7 s to 1.1 s: frames 42, 48, 54, 60 and 66.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Stops one frame short of each end: 41 + 1 frames for the first slide, then 5 + 1 for each
    // later one. Repeatedly adding 0.1f must not cost a slide an extra frame.
    frames(i == 0 ? 41 : 5);
    EXPECT_LT(entries[i]->transform().localPosition().x, 347.1f);
    engine.step();
    EXPECT_EQ(entries[i]->transform().localPosition().x, 347.1f);
  }
  EXPECT_EQ(transitions().activeCount(), 0u);
}

TEST_F(TransitionsTest, PositionAndScaleRunTogether) {
  SceneObject& entry = object();
  transitions().localScaleXY(entry, Vec2(0.0f), 0.1f, TransitionEase::Linear);
  transitions().localPositionX(entry, 540.0f, 0.2f, TransitionEase::Smooth);
  // Six frames end the 0.1 s scale while the 0.2 s slide is only halfway, so neither transition
  // replaces or finishes the other.
  frames(6);
  EXPECT_EQ(entry.transform().localScale(), Vec3(0.0f, 0.0f, 1.0f));
  EXPECT_LT(entry.transform().localPosition().x, 540.0f);
  frames(6);
  EXPECT_EQ(entry.transform().localPosition().x, 540.0f);
}

TEST_F(TransitionsTest, NewestTransitionTakesTheChannelsItDrives) {
  SceneObject& o = object();
  const TransitionId whole =
      transitions().localPosition(o, Vec3(100.0f, 100.0f, 100.0f), 1.0f, TransitionEase::Linear);
  frames(30);
  // Takes over x from where the older transition has brought it, 50, and not from its original
  // start. One of 30 frames towards -50 gives 50 - 100/30, about 46.67.
  const TransitionId x = transitions().localPositionX(o, -50.0f, 0.5f, TransitionEase::Linear);
  frames(1);
  EXPECT_NEAR(o.transform().localPosition().x, 50.0f - 100.0f / 30.0f, 1e-3f);
  frames(29);
  // x follows the newer transition; y and z carry on with the older one.
  expectNear(o.transform().localPosition(), Vec3(-50.0f, 100.0f, 100.0f), 1e-3f);
  EXPECT_FALSE(transitions().isRunning(x));
  EXPECT_FALSE(transitions().isRunning(whole));

  const TransitionId first = transitions().localScale(o, Vec3(3.0f), 1.0f, TransitionEase::Linear);
  const TransitionId second = transitions().localScale(o, Vec3(0.5f), 0.5f, TransitionEase::Linear);
  // The second scale drives every channel of the first, so the first has nothing left and ends at
  // once. Had it survived, it would have brought the scale to 3 by frame 60.
  EXPECT_FALSE(transitions().isRunning(first));
  EXPECT_TRUE(transitions().isRunning(second));
  frames(60);
  EXPECT_EQ(o.transform().localScale(), Vec3(0.5f));
}

TEST_F(TransitionsTest, CancelStopsOnlyThatObjectWhereItIs) {
  SceneObject& a = object("a");
  SceneObject& b = object("b");
  transitions().localPositionY(a, 10.0f, 0.5f, TransitionEase::Linear);
  transitions().localScale(a, Vec3(2.0f), 0.5f, TransitionEase::Linear);
  const TransitionId other = transitions().localPositionZ(b, 10.0f, 0.5f, TransitionEase::Linear);
  frames(15);
  // Halfway through, y is at 5 and the scale at 1.5; cancelling keeps those values and neither
  // restores the start nor jumps to the target.
  transitions().cancel(a);
  frames(15);
  EXPECT_NEAR(a.transform().localPosition().y, 5.0f, 1e-4f);
  expectNear(a.transform().localScale(), Vec3(1.5f));
  EXPECT_EQ(b.transform().localPosition().z, 10.0f);
  // The transition on b has already ended by itself, so cancelling its id reports that there was
  // nothing to stop.
  EXPECT_FALSE(transitions().cancel(other));
}

TEST_F(TransitionsTest, DestroyedObjectEndsItsTransitionsSilently) {
  SceneObject& o = object();
  const TransitionId id = transitions().localPositionX(o, 10.0f, 0.5f, TransitionEase::Smooth);
  frames(5);
  scene().destroy(o);
  // Destruction takes effect at the end of a frame, so the second frame gives the transitions a
  // pass in which the object is gone. From here on the test uses just the id, not o.
  frames(2);
  EXPECT_FALSE(transitions().isRunning(id));
  EXPECT_EQ(transitions().activeCount(), 0u);
}

}  // namespace
}  // namespace platform::test

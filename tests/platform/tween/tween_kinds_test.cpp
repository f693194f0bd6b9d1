// What each kind of tween changes: positions (world and local, whole or one axis), scale,
// rotation about an own axis, alpha, plain values; and how components reach the library.
#include <vector>

#include "TweenFixture.h"

namespace platform::test {
namespace {

TEST_F(TweenTest, WorldAxisMoveReachesTheWorldValueUnderAScaledParent) {
  SceneObject& parent = object("parent");
  parent.transform().setLocalPosition(Vec3(10.0f, 5.0f, 0.0f));
  parent.transform().setLocalScale(Vec3(2.0f));
  SceneObject& child = scene().createObject("child", &parent.transform());
  child.transform().setLocalPosition(Vec3(1.0f, 0.0f, 0.0f));
  // The child starts at world y 5, so halfway to 35 is 20. Because the parent sits at y 5 with
  // scale 2, the local y at the end is (35 - 5) / 2 = 15. Writing the world value straight into
  // the local position would fail here.
  tweens().moveY(child, 35.0f, 0.5f);
  frames(15);
  EXPECT_NEAR(child.transform().position().y, 20.0f, 1e-4f);
  frames(15);
  expectNear(child.transform().position(), Vec3(12.0f, 35.0f, 0.0f));
  expectNear(child.transform().localPosition(), Vec3(1.0f, 15.0f, 0.0f));
}

TEST_F(TweenTest, WholeVectorMovesInWorldAndLocalSpace) {
  SceneObject& parent = object("parent");
  parent.transform().setLocalPosition(Vec3(100.0f, 0.0f, 0.0f));
  SceneObject& a = scene().createObject("a", &parent.transform());
  SceneObject& b = scene().createObject("b", &parent.transform());
  // The same numbers give different places: a ends at world x 0, although its parent stands at
  // 100, while b keeps local x 0 and so stays at world x 100.
  tweens().move(a, Vec3(0.0f, 2.0f, 4.0f), 0.5f);
  tweens().moveLocal(b, Vec3(0.0f, 2.0f, 4.0f), 0.5f);
  frames(30);
  expectNear(a.transform().position(), Vec3(0.0f, 2.0f, 4.0f));
  expectNear(b.transform().position(), Vec3(100.0f, 2.0f, 4.0f));
}

TEST_F(TweenTest, LocalAxisMoveLeavesTheOtherAxesFree) {
  SceneObject& hand = object();
  hand.transform().setLocalPosition(Vec3(1.0f, 2.0f, 3.0f));
  // Two one-axis tweens at once move diagonally.
  tweens().moveLocalX(hand, 1.5f, 0.5f).ease(Ease::InOutCubic).pingPong();
  tweens().moveLocalY(hand, 2.5f, 0.5f).ease(Ease::InOutCubic).pingPong();
  // One leg of the ping-pong lasts the full 0.5 s, so frame 30 is the far end and frame 60 is back
  // at the start. z stays at 3 because neither tween writes it.
  frames(30);
  expectNear(hand.transform().localPosition(), Vec3(1.5f, 2.5f, 3.0f));
  frames(30);
  expectNear(hand.transform().localPosition(), Vec3(1.0f, 2.0f, 3.0f));
}

// Compares the turn at chosen frames of a 60-frame repetition. With restart, frame 59 shows 90 *
// 59/60 = 88.5 degrees and frame 60 shows 0, while frame 75 of the full spin equals frame 15. The
// angle itself must be tweened: blending between the start and end rotations would not move at all
// for -360 degrees.
TEST_F(TweenTest, RotateAroundTurnsAboutTheObjectsOwnAxis) {
  struct Case {
    const char* name;
    float degrees;
    bool restart;
    std::vector<std::pair<int, float>> turned;  // (frame, degrees turned so far)
  };
  const std::vector<Case> cases = {
      // 1 s per repetition, the default (linear) ease.
      {"spin a full turn, restarting", -360.0f, true, {{15, -90.0f}, {45, -270.0f}, {75, -90.0f}}},
      {"quarter turn, then a jump back",
       90.0f,
       true,
       {{30, 45.0f}, {59, 88.5f}, {60, 0.0f}, {90, 45.0f}}},
      {"once", 90.0f, false, {{30, 45.0f}, {60, 90.0f}, {120, 90.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The restarting tweens of earlier cases would otherwise keep running on their own buttons.
    tweens().cancelAll();
    SceneObject& button = object(c.name);
    const Quat initial = fromEuler(Vec3(0.0f, 30.0f, 0.0f));
    button.transform().setLocalRotation(initial);
    Tween t = tweens().rotateAround(button, kVec3Forward, c.degrees, 1.0f);
    if (c.restart) t.restart();
    int frame = 0;
    for (const auto& [at, turned] : c.turned) {
      // The listed frames count from the start of the case, so just the difference to the previous
      // check is stepped.
      frames(at - frame);
      frame = at;
      // Multiplying on the right turns about the object's own axis. The initial 30 degrees about y
      // make this differ from a turn about the parent's axis.
      const Quat expected = initial * angleAxis(turned, kVec3Forward);
      EXPECT_TRUE(approximately(button.transform().localRotation(), expected, 0.05f))
          << "frame " << frame << ": "
          << angleBetween(button.transform().localRotation(), expected);
    }
  }
}

TEST_F(TweenTest, AlphaFadesAFadableComponent) {
  SceneObject& o = object();
  Picture& picture = o.addComponent<Picture>();
  picture.value = 0.8f;
  // Starts from the component's current alpha, 0.8, so halfway is 0.4. The tween is also found
  // through the object that owns the component.
  tweens().alpha(picture, 0.0f, 0.5f).ease(Ease::Linear);
  frames(15);
  EXPECT_NEAR(picture.value, 0.4f, 1e-5f);
  EXPECT_TRUE(tweens().isTweening(o));
  frames(15);
  EXPECT_EQ(picture.value, 0.0f);
}

TEST_F(TweenTest, AlphaOfAComponentThatCannotFadeStartsNothing) {
  struct Plain : Component {};
  SceneObject& o = object();
  // Held as plain Component references, so whether a component can fade has to be found out at run
  // time. A refusal shows as an inactive handle and takes no place in the active count.
  Component& plain = o.addComponent<Plain>();
  Component& fadable = o.addComponent<Picture>();
  EXPECT_FALSE(tweens().alpha(plain, 0.0f, 0.5f).active());
  EXPECT_TRUE(tweens().alpha(fadable, 0.0f, 0.5f).active());
  EXPECT_EQ(tweens().activeCount(), 1u);
}

TEST_F(TweenTest, ValueTweenHandsEveryStepToItsCallbackAndEndsOnTheTarget) {
  std::vector<float> seen;
  // 0.05 s is three frames: the callback gets 1, 2 and exactly 3, is not called with the start
  // value, and stays silent for the two extra frames.
  tweens().value(0.0f, 3.0f, 0.05f, [&](float v) { seen.push_back(v); });
  frames(5);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 1.0f, 1e-4f);
  EXPECT_NEAR(seen[1], 2.0f, 1e-4f);
  EXPECT_EQ(seen[2], 3.0f);
}

TEST_F(TweenTest, CallbacksTooLargeToKeepInlineFitOnceWrapped) {
  std::vector<float> big(8, 1.0f);
  float sum = 0.0f;
  // A capture of a whole vector does not fit inline; a std::function holding it does.
  std::function<void()> wrapped = [big, &sum] {
    for (float v : big) sum += v;
  };
  // A zero-length tween does not complete inside this call; its completion comes with the next
  // frame, by which time the callback has been attached.
  tweens().value(0.0f, 1.0f, 0.0f, [](float) {}).onComplete(wrapped);
  frames(1);
  EXPECT_EQ(sum, 8.0f);
}

class Pulse : public Component {
 public:
  void start() override {
    service<TweenLibrary>()
        ->scale(sceneObject(), Vec3(0.4f, 0.4f, 0.0f), 0.5f)
        .ease(Ease::InOutCubic)
        .pingPong();
  }
};

// The tween is started from start() and advances in that same frame, so 15 frames make exactly
// half of its 30: x goes from 0.3 to 0.35 and z from 0.3 to 0.15. This differs from tweens started
// by a completion, which wait for the next pass.
TEST_F(TweenTest, ComponentsStartTweensThatRunInTheSameFrame) {
  // Were the library updated twice a frame, the tween would already be at its far end after 15
  // frames.
  installTweening(engine);  // a second install adds nothing: the tween still takes 30 frames
  SceneObject& o = object();
  o.transform().setLocalScale(Vec3(0.3f));
  o.addComponent<Pulse>();
  frames(15);
  expectNear(o.transform().localScale(), Vec3(0.35f, 0.35f, 0.15f));
  frames(15);
  expectNear(o.transform().localScale(), Vec3(0.4f, 0.4f, 0.0f));
  frames(30);
  expectNear(o.transform().localScale(), Vec3(0.3f));
}

}  // namespace
}  // namespace platform::test

/*
 * Checks three looping hints, two that pulse in scale and one hand that moves back and forth, by
 * sampling their transforms frame by frame. Each leg takes half a second with cubic easing, so
 * tests look at frame indexes where the hint should be at an end or half way. The moving hand also
 * depends on the device orientation: in landscape-left it starts at once, otherwise after a single
 * one-second wait. Orientation therefore has to be set before the hand's first frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/lessons/labels/ButtonPingPong.h"
#include "app/lessons/labels/HelpHand3D.h"
#include "app/lessons/labels/HelperHandDummy.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenLibrary.h"
#include "tests/app/lessons/GuideFixture.h"

namespace app::test {
namespace {

using platform::Vec3;

class HintTest : public GuideTest {
 protected:
  platform::TweenLibrary& tweens() { return *engine.service<platform::TweenLibrary>(); }
  // Steps `seconds` of frames and returns the local scale or position seen after each.
  std::vector<Vec3> track(platform::SceneObject& o, float seconds, bool position) {
    std::vector<Vec3> seen;
    // Adding 0.5 rounds to the nearest frame, so a quotient just below a whole number does not
    // lose one. Entry i is the state after i + 1 frames, which is why 0.5 s is read at index 29.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
      engine.step();
      seen.push_back(position ? o.transform().localPosition() : o.transform().localScale());
    }
    return seen;
  }
};

TEST_F(HintTest, ButtonPulsesTowardsItsScaleAndBackUntilClicked) {
  EXPECT_EQ(fieldsOf("ButtonPingPong"), (std::vector<std::string>{"scale"}));
  platform::SceneObject& button = object("Button");
  auto& pulse = button.addComponent<ButtonPingPong>();
  // The target has no z, so z shrinks towards 0 while x and y grow.
  pulse.scale = platform::Vec2(1.2f, 1.4f);

  const std::vector<Vec3> seen = track(button, 2.0f, false);
  // There at 0.5 s, back at 1 s, there again at 1.5 s; z heads for 0 too.
  expectNear(seen[29], Vec3(1.2f, 1.4f, 0.0f), 0.02f);
  expectNear(seen[59], Vec3(1.0f), 0.02f);
  expectNear(seen[89], Vec3(1.2f, 1.4f, 0.0f), 0.02f);
  // Half way through the first leg, y should be near 1.2, the middle between 1 and 1.4.
  EXPECT_GT(seen[14].y, 1.1f);
  EXPECT_LT(seen[14].y, 1.3f);

  // After 2 s the button is back at its starting size. Ten more frames put it in the middle of a
  // leg, so a frozen scale can be told from a reset or a finished one.
  for (int i = 0; i < 10; ++i) engine.step();
  call(pulse, "onClick");
  const Vec3 frozen = button.transform().localScale();
  EXPECT_GT(frozen.y, 1.0f);
  EXPECT_LT(frozen.y, 1.4f);
  EXPECT_FALSE(tweens().isTweening(button));
  // Compared exactly: after the click not even a small drift is allowed.
  for (const Vec3& s : track(button, 1.0f, false)) EXPECT_EQ(s, frozen);
}

TEST_F(HintTest, PulsingHandGoesToAHundredthsScaleAndBackForEver) {
  EXPECT_TRUE(fieldsOf("HelpHand3D").empty());
  platform::SceneObject& hand = object("Hand");
  hand.addComponent<HelpHand3D>();
  const std::vector<Vec3> seen = track(hand, 3.0f, false);
  // The small end comes at 0.5 s, 1.5 s and 2.5 s, and the full size at each whole second.
  for (const int at : {29, 89, 149})
    expectNear(seen[static_cast<std::size_t>(at)], Vec3(0.07f), 0.02f);
  for (const int at : {59, 119, 179})
    expectNear(seen[static_cast<std::size_t>(at)], Vec3(1.0f), 0.02f);
  EXPECT_TRUE(tweens().isTweening(hand));
}

TEST_F(HintTest, EveryHintEasesInAndOutCubically) {
  // Without this the moving hand would spend its first second waiting and never match the others'
  // timing.
  engine.application().setOrientation(platform::ScreenOrientation::LandscapeLeft);
  struct Case {
    const char* name;
    // Sets up the hint on `o` and returns how far along its first leg it is (0 to 1).
    std::function<std::function<float()>(platform::SceneObject& o)> make;
  };
  const std::vector<Case> cases{
      {"button pulse",
       [](platform::SceneObject& o) {
         o.addComponent<ButtonPingPong>().scale = platform::Vec2(2.0f, 2.0f);
         // Progress is divided by the full travel where needed, so the three hints share the same
         // limits. The lambda refers to the object and must not be called after it is destroyed.
         return [&o] { return o.transform().localScale().x - 1.0f; };
       }},
      {"pulsing hand",
       [](platform::SceneObject& o) {
         o.addComponent<HelpHand3D>();
         return [&o] { return (1.0f - o.transform().localScale().x) / (1.0f - 0.07f); };
       }},
      {"moving hand",
       [](platform::SceneObject& o) {
         auto& h = o.addComponent<HelperHandDummy>();
         h.offset = 10.0f;
         h.X = true;
         return [&o] { return o.transform().localPosition().x / 10.0f; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::SceneObject& o = object("Hint");
    const std::function<float()> along = c.make(o);
    std::vector<float> seen;
    for (int i = 0; i < 30; ++i) {
      engine.step();
      seen.push_back(along());
    }
    // A linear leg would be at about 0.27 and 0.73 here.
    EXPECT_LT(seen[7], 0.15f);
    // Index 21 is 22 of 30 frames, or 0.733 of the leg: 1 - 4 x 0.267^3 is about 0.92. By symmetry
    // index 7 is at about 0.08.
    EXPECT_GT(seen[21], 0.85f);
    EXPECT_NEAR(seen[14], 0.5f, 0.1f);
    scene->destroyImmediate(o);
  }
}

class MovingHandTest : public HintTest {
 protected:
  HelperHandDummy& hand(float offset, bool x, bool y) {
    platform::SceneObject& o = object("Hand");
    // A start away from the origin shows that the offset is added to where the hand already is: 10
    // becomes 15, not 5.
    o.transform().setLocalPosition(Vec3(10.0f, 20.0f, 3.0f));
    auto& h = o.addComponent<HelperHandDummy>();
    h.offset = offset;
    h.X = x;
    h.Y = y;
    return h;
  }
  void orientation(platform::ScreenOrientation o) { engine.application().setOrientation(o); }
};

TEST_F(MovingHandTest, MovesAlongTheAxesItIsGivenAtOnceInLandscapeLeft) {
  EXPECT_EQ(fieldsOf("HelperHandDummy"), (std::vector<std::string>{"offset", "X", "Y"}));
  // The wait needs several frames, so the operation must be registered as one that starts a
  // routine and not as a plain call.
  const platform::OperationInfo* routine =
      engine.registry().find("HelperHandDummy")->operation("WaitForScreenRotation");
  ASSERT_NE(routine, nullptr);
  EXPECT_TRUE(routine->startsRoutine);

  struct Case {
    bool x;
    bool y;
    Vec3 far;  // where it is after 0.5 s
  };
  const std::vector<Case> cases{{true, false, Vec3(15.0f, 20.0f, 3.0f)},
                                {false, true, Vec3(10.0f, 25.0f, 3.0f)},
                                {true, true, Vec3(15.0f, 25.0f, 3.0f)},
                                {false, false, Vec3(10.0f, 20.0f, 3.0f)}};
  orientation(platform::ScreenOrientation::LandscapeLeft);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "X " << c.x << " Y " << c.y);
    HelperHandDummy& h = hand(5.0f, c.x, c.y);
    const std::vector<Vec3> seen = track(h.sceneObject(), 1.0f, true);
    expectNear(seen[29], c.far, 0.1f);
    expectNear(seen[59], Vec3(10.0f, 20.0f, 3.0f), 0.1f);
    // With neither axis chosen no tween is started, so the hand is not merely moving by zero.
    EXPECT_EQ(tweens().isTweening(h.sceneObject()), c.x || c.y);
    scene->destroyImmediate(h.sceneObject());
  }
}

TEST_F(MovingHandTest, InAnotherOrientationItWaitsOneSecondOnceAndThenMoves) {
  orientation(platform::ScreenOrientation::Portrait);
  HelperHandDummy& h = hand(5.0f, true, false);
  // Stops just short of the one-second wait, so any movement seen here started too early.
  const std::vector<Vec3> waiting = track(h.sceneObject(), 0.95f, true);
  for (const Vec3& p : waiting) EXPECT_EQ(p, Vec3(10.0f, 20.0f, 3.0f));
  // Turning the device now changes nothing: the wait is not repeated or cut short.
  orientation(platform::ScreenOrientation::LandscapeLeft);
  const std::vector<Vec3> moving = track(h.sceneObject(), 0.6f, true);
  // About 1.55 s in, the hand has moved for some 0.55 s: just past the far point at 15 and barely
  // on its way back.
  EXPECT_GT(moving.back().x, 14.0f);
}

TEST_F(MovingHandTest, OutsideLandscapeLeftTheOneSecondWaitIsNeitherCutShortNorRepeated) {
  struct Case {
    const char* name;
    platform::ScreenOrientation at;
    float turnAfter;  // seconds until the device turns to landscape-left; < 0: never
  };
  const std::vector<Case> cases{
      {"portrait, never turned", platform::ScreenOrientation::Portrait, -1.0f},
      {"upside down, never turned", platform::ScreenOrientation::PortraitUpsideDown, -1.0f},
      {"landscape-right, never turned", platform::ScreenOrientation::LandscapeRight, -1.0f},
      {"portrait, turned early", platform::ScreenOrientation::Portrait, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orientation(c.at);
    HelperHandDummy& h = hand(5.0f, true, false);
    std::vector<Vec3> waiting;
    if (c.turnAfter >= 0.0f) {
      waiting = track(h.sceneObject(), c.turnAfter, true);
      orientation(platform::ScreenOrientation::LandscapeLeft);
    }
    // The watched time stays 0.95 s in each row: turning at 0.3 s leaves 0.65 s. A negative
    // turnAfter is raised to 0, so those rows are not watched for longer.
    for (const Vec3& p : track(h.sceneObject(), 0.95f - std::max(c.turnAfter, 0.0f), true)) {
      waiting.push_back(p);
    }
    for (const Vec3& p : waiting) EXPECT_EQ(p, Vec3(10.0f, 20.0f, 3.0f));
    // Half a travel after the wait it is half way there, and it keeps going.
    const std::vector<Vec3> moving = track(h.sceneObject(), 0.6f, true);
    EXPECT_GT(moving.back().x, 14.0f);
    EXPECT_TRUE(tweens().isTweening(h.sceneObject()));
    scene->destroyImmediate(h.sceneObject());
  }
}

TEST_F(MovingHandTest, DisablePausesTheHandAndDestroysIt) {
  orientation(platform::ScreenOrientation::LandscapeLeft);
  HelperHandDummy& h = hand(5.0f, true, true);
  // Disable destroys the object, so the test watches it through a reference that reads as empty
  // afterwards; `h` must not be used once that has happened.
  platform::Ref<platform::SceneObject> object(&h.sceneObject());
  for (int i = 0; i < 10; ++i) engine.step();
  const Vec3 at = object->transform().localPosition();
  // One tween for each axis, so pausing has to reach both.
  EXPECT_EQ(tweens().activeCount(), 2u);
  call(h, "Disable");
  // The object still exists right after the call and must not have jumped; it is gone after the
  // next step.
  EXPECT_EQ(object->transform().localPosition(), at);
  engine.step();
  EXPECT_FALSE(object);
  // The count is read after one more step, which gives the tween library a frame to drop the
  // tweens of the destroyed hand.
  engine.step();
  EXPECT_EQ(tweens().activeCount(), 0u);
}

}  // namespace
}  // namespace app::test

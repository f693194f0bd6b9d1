/*
 * Samples small hand-made curves at chosen times and compares the results with values worked out
 * beforehand: between keys, on them, outside their span, with no keys and with two keys at one
 * time. A last test checks what a clip's validation reports. Neither an engine nor a scene is
 * needed.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Curve.h"

namespace platform {
namespace {

TEST(CurveTest, SamplesLinearAndStepCurvesBetweenAndBeyondTheirKeys) {
  Curve<float> linear;
  linear.keys = {{0.0f, 0.0f}, {1.0f, 10.0f}, {3.0f, 30.0f}};
  Curve<float> step = linear;
  step.interpolation = Interpolation::Step;
  struct Case {
    float time;
    float linear;
    float step;
  };
  // The linear values follow from the two keys around the time: 2.0 is half way from key 1 to key
  // 3, so 10 + 0.5 * 20 = 20.
  const std::vector<Case> cases = {
      {-1.0f, 0.0f, 0.0f},  // before the first key: its value
      {0.0f, 0.0f, 0.0f},   {0.25f, 2.5f, 0.0f},
      {1.0f, 10.0f, 10.0f}, {2.0f, 20.0f, 10.0f},  // the step holds the last key passed
      {3.0f, 30.0f, 30.0f}, {9.0f, 30.0f, 30.0f},  // after the last key: its value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_FLOAT_EQ(linear.sample(c.time), c.linear);
    EXPECT_FLOAT_EQ(step.sample(c.time), c.step);
  }
}

TEST(CurveTest, BoolCurvesStepAndEmptyCurvesGiveTheDefault) {
  Curve<bool> active;
  active.keys = {{0.0f, true}, {0.5f, false}, {0.75f, true}};
  // The earlier key holds right up to the next one, which takes over exactly at its own time. No
  // interpolation is set here.
  EXPECT_TRUE(active.sample(0.49f));
  EXPECT_FALSE(active.sample(0.5f));
  EXPECT_FALSE(active.sample(0.7f));
  EXPECT_TRUE(active.sample(0.8f));
  EXPECT_FLOAT_EQ(Curve<float>{}.sample(1.0f), 0.0f);
}

TEST(CurveTest, QuaternionKeysTurnAlongTheShorterArc) {
  Curve<Quat> turn;
  turn.keys = {{0.0f, fromEuler({0, 0, 0})}, {1.0f, fromEuler({0, 270, 0})}};
  // 270 degrees one way is 90 the other: half way is -45 about y.
  EXPECT_TRUE(approximately(turn.sample(0.5f), fromEuler({0, -45, 0})));
}

TEST(CurveTest, KeysAtTheSameTimeJumpWithoutDividingByZero) {
  Curve<float> jump;
  jump.keys = {{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 5.0f}, {2.0f, 5.0f}};
  EXPECT_FLOAT_EQ(jump.sample(0.5f), 0.5f);
  // At the shared time the later of the two keys wins, while the segment before still runs towards
  // the first.
  EXPECT_FLOAT_EQ(jump.sample(1.0f), 5.0f);
}

TEST(AnimationClipTest, ValidateNamesEveryFault) {
  AnimationClip sound("fine");
  sound.positions.push_back({"", {{{0.0f, kVec3Zero}, {1.0f, kVec3One}}}});
  sound.events.push_back({0.5f, "Alert", "Started"});
  EXPECT_TRUE(sound.validate());

  AnimationClip bad("bad");
  bad.length = 0.0f;
  // The key times run backwards. All the faults are put into one clip, so validate has to gather
  // them in one message and not stop at the first.
  bad.scales.push_back({"Arm", {{{1.0f, kVec3One}, {0.5f, kVec3Zero}}}});
  bad.events.push_back({2.0f, "", ""});
  const Status s = bad.validate();
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("length"), std::string::npos);
  EXPECT_NE(s.error().find("scale track 'Arm'"), std::string::npos);
  EXPECT_NE(s.error().find("names no operation"), std::string::npos);
  EXPECT_NE(s.error().find("outside the clip"), std::string::npos);
}

}  // namespace
}  // namespace platform

// Loops, counts, delays and frame-by-frame values through the engine's fixed 1/60 s step.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TweenFixture.h"

namespace platform::test {
namespace {

struct LoopCase {
  std::string name;
  std::function<void(Tween&)> shape;
  std::vector<std::pair<int, float>> values;  // (frames after the start, scale x)
  int completesAtFrame;                       // -1: never within the run
};

// Scale x from 1 to 2 in 0.5 s (30 frames), linear, shaped by each case.
TEST_F(TweenTest, LoopsAndCountsPlayOutAsDocumented) {
  // Each lap lasts 30 frames. A restart is back at 1 on the frame its lap ends, so `restart(3)`
  // reads 1.0 at frame 30, and only the last lap rests at 2.0, at frame 90. A ping-pong count
  // covers the way there and back, so `pingPong(2)` takes 4 x 30 = 120 frames.
  const std::vector<LoopCase> cases = {
      {"once", [](Tween& t) { t.once(); }, {{15, 1.5f}, {30, 2.0f}, {90, 2.0f}}, 30},
      {"ping-pong for ever",
       [](Tween& t) { t.pingPong(); },
       {{15, 1.5f}, {30, 2.0f}, {45, 1.5f}, {60, 1.0f}, {75, 1.5f}, {570, 2.0f}},
       -1},
      {"ping-pong once is there and back",
       [](Tween& t) { t.pingPong(1); },
       {{30, 2.0f}, {45, 1.5f}, {60, 1.0f}, {90, 1.0f}},
       60},
      {"ping-pong twice", [](Tween& t) { t.pingPong(2); }, {{90, 2.0f}, {105, 1.5f}}, 120},
      {"restart for ever",
       [](Tween& t) { t.restart(); },
       {{15, 1.5f}, {30, 1.0f}, {45, 1.5f}, {60, 1.0f}, {555, 1.5f}},
       -1},
      {"restart three times plays three times",
       [](Tween& t) { t.restart(3); },
       {{15, 1.5f}, {30, 1.0f}, {75, 1.5f}, {90, 2.0f}, {120, 2.0f}},
       90},
      {"restart once is once", [](Tween& t) { t.restart(1); }, {{30, 2.0f}}, 30},
      {"zero count is endless", [](Tween& t) { t.pingPong(0); }, {{60, 1.0f}, {90, 2.0f}}, -1},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Tweens of the endless cases are still running when their case ends; they are dropped here so
    // that only this case's tween is stepped.
    tweens().cancelAll();
    SceneObject& o = object(c.name);
    int completedAt = -1;
    int frame = 0;
    // The callback reads `frame` by reference, so the loop below must count in this same variable
    // for `completedAt` to hold the step in which the tween ended.
    Tween t = tweens().scale(o, Vec3(2.0f), 0.5f).onComplete([&] { completedAt = frame; });
    c.shape(t);
    std::size_t next = 0;
    // Runs on to frame 600, well past every finite case: a second completion would overwrite
    // `completedAt` and fail the check after the loop.
    for (frame = 1; frame <= 600; ++frame) {
      engine.step();
      // Only the next unchecked entry is compared, so a case must list its values by ascending
      // frame, within 1 to 600.
      if (next < c.values.size() && frame == c.values[next].first) {
        EXPECT_NEAR(o.transform().localScale().x, c.values[next].second, 1e-4f)
            << "frame " << frame;
        ++next;
      }
    }
    EXPECT_EQ(completedAt, c.completesAtFrame);
    EXPECT_EQ(t.active(), c.completesAtFrame < 0);
  }
}

TEST_F(TweenTest, EasedValuesFrameByFrame) {
  SceneObject& o = object();
  o.transform().setLocalScale(Vec3(0.0f));
  // A quarter of the way in, the cubic gives 4 x 0.25^3 = 0.0625; at three quarters it mirrors
  // that to 1 - 0.0625 = 0.9375.
  tweens().scale(o, Vec3(1.0f, 2.0f, 0.0f), 0.4f).ease(Ease::InOutCubic);  // 24 frames
  const std::vector<std::pair<int, float>> expected = {
      {6, 0.0625f}, {12, 0.5f}, {18, 0.9375f}, {24, 1.0f}};
  int frame = 0;
  for (const auto& [at, value] : expected) {
    // Frames in `expected` are counted from the start, so only the difference to the last check is
    // stepped.
    frames(at - frame);
    frame = at;
    SCOPED_TRACE(frame);
    expectNear(o.transform().localScale(), Vec3(value, 2.0f * value, 0.0f), 1e-5f);
  }
  EXPECT_FALSE(tweens().isTweening(o));
}

TEST_F(TweenTest, DelayHoldsTheTweenAndItsStartValue) {
  SceneObject& o = object();
  bool completed = false;
  // The delay is 15 frames and the tween 30. Half of the tween is thus reached at frame 30, where
  // 2 to 3 gives 2.5, and the end at frame 45.
  tweens().scale(o, Vec3(3.0f), 0.5f).delay(0.25f).onComplete([&] { completed = true; });
  frames(10);
  EXPECT_EQ(o.transform().localScale(), Vec3(1.0f));
  // Changed while the tween waits: it starts from here, not from where it was made.
  o.transform().setLocalScale(Vec3(2.0f));
  frames(5);  // the delay runs out
  expectNear(o.transform().localScale(), Vec3(2.0f));
  frames(15);
  expectNear(o.transform().localScale(), Vec3(2.5f));
  EXPECT_FALSE(completed);
  frames(15);
  EXPECT_EQ(o.transform().localScale(), Vec3(3.0f));
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, DelayEndingMidFrameUsesTheRestOfTheFrame) {
  SceneObject& o = object();
  o.transform().setLocalScale(Vec3(0.0f));
  // The first step spends half a frame on the delay and the other half on the tween, which at one
  // unit per second gives 0.5 / 60.
  tweens().scale(o, Vec3(1.0f), 1.0f).delay(0.5f * kFrame);
  engine.step();
  EXPECT_NEAR(o.transform().localScale().x, 0.5f * kFrame, 1e-6f);
}

TEST_F(TweenTest, NonPositiveDurationJumpsToTheEndAndCompletes) {
  SceneObject& o = object();
  int completions = 0;
  // An endless ping-pong with no duration has no lap to play: it must still end on the target and
  // complete once instead of looping.
  tweens().scale(o, Vec3(4.0f), 0.0f).pingPong().onComplete([&] { ++completions; });
  engine.step();
  EXPECT_EQ(o.transform().localScale(), Vec3(4.0f));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tweens().isTweening(o));
}

}  // namespace
}  // namespace platform::test

/*
 * Checks how long debug lines live as the engine is stepped: a line goes once its duration of game
 * time has passed, and one with a zero or negative duration goes after a single step.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/DebugLines.h"

namespace platform::test {
namespace {

class DebugLinesTest : public RenderTest {
 protected:
  DebugLines& lines() { return *engine.service<DebugLines>(); }
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest step, so 0.9 s is nine steps even if the float product
    // falls just short of 9.
    for (int i = 0; i < static_cast<int>(s * 10.0f + 0.5f); ++i) engine.step(0.1f);
  }
};

TEST_F(DebugLinesTest, ALineStaysForItsDurationOfGameTime) {
  ASSERT_NE(engine.service<DebugLines>(), nullptr);
  lines().drawLine(Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), kColorGreen, 1.0f);
  ASSERT_EQ(lines().count(), 1u);
  EXPECT_EQ(lines().lines()[0].color, kColorGreen);
  EXPECT_EQ(lines().lines()[0].to, Vec3(1.0f, 0.0f, 0.0f));
  seconds(0.9f);
  EXPECT_EQ(lines().count(), 1u);
  seconds(0.2f);
  EXPECT_EQ(lines().count(), 0u);
}

TEST_F(DebugLinesTest, WithoutADurationALineLastsItsFrameOnly) {
  lines().drawLine(Vec3(0.0f), Vec3(1.0f), kColorRed, 0.0f);
  lines().drawLine(Vec3(0.0f), Vec3(2.0f), kColorRed, -3.0f);
  EXPECT_EQ(lines().count(), 2u);
  engine.step();
  EXPECT_EQ(lines().count(), 0u);
}

TEST_F(DebugLinesTest, LinesOfDifferentDurationsExpireEachInTurn) {
  lines().drawLine(Vec3(0.0f), Vec3(1.0f), kColorWhite, 2.0f);
  engine.step(0.1f);
  lines().drawLine(Vec3(1.0f), Vec3(2.0f), kColorWhite, 0.5f);
  // This brings the first line to 1.1 s of its 2 s, well past the second line's 0.5 s.
  seconds(1.0f);
  ASSERT_EQ(lines().count(), 1u);
  EXPECT_EQ(lines().lines()[0].from, Vec3(0.0f));
  seconds(1.0f);
  EXPECT_EQ(lines().count(), 0u);
}

}  // namespace
}  // namespace platform::test

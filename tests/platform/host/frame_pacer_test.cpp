/*
 * Works out what FramePacer tells its caller to wait, in seconds, from a target rate and the
 * length of the last frame. The wait is the frame period less the time already taken, with zero as
 * its floor. Nothing carries over between calls, so a long frame leaves no debt for the next one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/host/FramePacer.h"

namespace platform::test {
namespace {

TEST(FramePacerTest, WaitsWhatIsLeftOfTheFramePeriodAndNeverMakesUpForLongFrames) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int platformDefault;
    int target;
    double lastFrame;
    double wait;
  };
  const Case cases[] = {
      {"a short frame waits the rest", 60, 60, 0.004, 1.0 / 60 - 0.004},
      {"an instant frame waits the whole period", 60, 30, 0.0, 1.0 / 30},
      {"a frame that took the period waits none", 60, 60, 1.0 / 60, 0.0},
      {"a long frame waits none", 60, 60, 0.25, 0.0},
      {"-1 stands for the platform's default", 30, -1, 0.01, 1.0 / 30 - 0.01},
      {"0 stands for the platform's default too", 30, 0, 0.01, 1.0 / 30 - 0.01},
      {"a target given overrides the default", 30, 120, 0.001, 1.0 / 120 - 0.001},
      {"an unpaced platform never waits", 0, -1, 0.0, 0.0},
      {"an unpaced platform keeps a target given", 0, 50, 0.0, 0.02},
      {"a clock that stepped back counts as no time", 60, 60, -0.5, 1.0 / 60},
      {"not a number counts as no time", 60, 60, kNaN, 1.0 / 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FramePacer pacer(c.platformDefault);
    // At 60 frames a second a 0.004 s frame leaves 0.016667 - 0.004 = 0.012667 s. A NaN result
    // would fail this comparison.
    EXPECT_NEAR(pacer.waitBeforeNextFrame(c.target, c.lastFrame), c.wait, 1e-12);
  }
}

TEST(FramePacerTest, AFrameAfterALongOneGetsItsWholePeriodAgain) {
  const FramePacer pacer;
  // Half a second is 30 periods, yet the next call still waits for its own remainder.
  EXPECT_EQ(pacer.waitBeforeNextFrame(60, 0.5), 0.0);
  EXPECT_NEAR(pacer.waitBeforeNextFrame(60, 0.002), 1.0 / 60 - 0.002, 1e-12);
}

TEST(FramePacerTest, ThePlatformDefaultIsSixtyFramesASecond) {
  const FramePacer pacer;
  EXPECT_EQ(pacer.effectiveRate(-1), FramePacer::kDefaultFrameRate);
  EXPECT_EQ(pacer.effectiveRate(-1), 60);
  EXPECT_NEAR(pacer.framePeriod(-1), 1.0 / 60, 1e-12);
  // A default rate of 0 gives a zero period, not a division by zero.
  EXPECT_EQ(FramePacer(0).framePeriod(-1), 0.0);
}

}  // namespace
}  // namespace platform::test

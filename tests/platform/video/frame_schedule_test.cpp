#include <gtest/gtest.h>

#include <cmath>

#include "platform/video/FrameSchedule.h"

namespace platform::test {
namespace {

TEST(FrameSchedule, PicksTheLatestFrameAtOrBeforeTheTime) {
  const FrameSchedule schedule({0.0, 0.1, 0.2, 0.3, 0.4, 0.5});
  struct Case {
    double seconds;
    std::size_t frame;
  };
  const Case cases[] = {
      {-1.0, 0},                        // before the first frame: the first
      {0.0, 0},   {0.05, 0}, {0.1, 1},  // exactly on a frame's time shows that frame
      {0.149, 1}, {0.35, 3},            // a long step from 0.149 skips frame 2
      {0.5, 5},   {9.0, 5},             // past the end: the last
      {NAN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(schedule.frameAt(c.seconds), c.frame) << "at " << c.seconds;
  }
}

TEST(FrameSchedule, LateStartAndBadTimes) {
  // A stream that starts late shows its first frame until then; times that go backwards or
  // are not numbers keep the order sorted rather than confusing the search.
  const FrameSchedule late({0.5, 0.6});
  EXPECT_EQ(late.frameAt(0.0), 0u);
  EXPECT_EQ(late.frameAt(0.65), 1u);

  const FrameSchedule odd({0.0, 0.2, 0.1, NAN, 0.4});
  EXPECT_EQ(odd.size(), 5u);
  EXPECT_EQ(odd.frameAt(0.3), 3u);
  EXPECT_EQ(odd.frameAt(0.4), 4u);

  EXPECT_EQ(FrameSchedule().frameAt(1.0), 0u);
}

}  // namespace
}  // namespace platform::test

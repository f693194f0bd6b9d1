/*
 * Checks that a seeded generator replays its draws, keeps floats in half-open ranges and places
 * points in or on the unit sphere. Fixed seeds make the statistical bounds repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/math/Random.h"

namespace platform {
namespace {

TEST(Random, SameSeedReplaysTheSameDraws) {
  Random a(42);
  Random b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.value(), b.value());
  Random c(43);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += a.value() == c.value() ? 1 : 0;
  // Different seeds may still agree on a draw by chance, so a few matches are allowed.
  EXPECT_LT(same, 5);
  // Reseeding must discard the state left by the earlier draws.
  a.setSeed(42);
  Random fresh(42);
  EXPECT_EQ(a.value(), fresh.value());
}

TEST(Random, ValuesStayInTheirRangesAndSpreadOut) {
  Random r(7);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
  for (int i = 0; i < 1000; ++i) {
    const float v = r.range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LT(v, 3.0f);
  }
}

TEST(Random, PointsLieInsideAndOnTheUnitSphere) {
  Random r(9);
  Vec3 meanInside(0.0f);
  for (int i = 0; i < 5000; ++i) {
    const Vec3 in = r.insideUnitSphere();
    ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
    meanInside += in / 5000.0f;
    ASSERT_NEAR(glm::length(r.onUnitSphere()), 1.0f, 1e-5f);
  }
  // A sampler that favoured one side would pull this mean away from the centre.
  EXPECT_LT(glm::length(meanInside), 0.05f);
}

}  // namespace
}  // namespace platform

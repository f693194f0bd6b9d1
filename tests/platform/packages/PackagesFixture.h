// Shared pieces of the packages suites: the runtime's engine fixture with the packages
// installed, and comparisons of vectors and rotations within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "platform/packages/InstallPackages.h"
#include "platform/packages/assets/AssetCatalogue.h"
#include "platform/packages/messaging/PushMessaging.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

inline constexpr float kTolerance = 1e-4f;

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

class PackagesTest : public EngineTest {
 protected:
  PackagesTest() { installPackages(engine); }

  PushMessaging& messaging() { return *engine.service<PushMessaging>(); }
  AssetCatalogue& catalogue() { return *engine.service<AssetCatalogue>(); }
};

}  // namespace platform::test

// Shared pieces of the camera suites: an input bench that samples a scripted device without
// an engine (for the strategies on their own), an engine with input installed and the
// camera types registered (for the components), and pose comparisons.
#pragma once

#include <gtest/gtest.h>

#include "app/camera/InstallCameras.h"
#include "platform/core/Log.h"
#include "platform/core/math/Math.h"
#include "platform/input/Input.h"
#include "platform/input/InstallInput.h"
#include "platform/runtime/Application.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

using namespace platform;

inline constexpr float kFrame = 1.0f / 60.0f;

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectSameRotation(Quat actual, Quat expected) {
  EXPECT_TRUE(approximately(actual, expected, 1e-2f))
      << "angle between: " << angleBetween(actual, expected);
}

// A scripted device sampled frame by frame, as the engine's input phase would.
class InputBench {
 public:
  Application application;
  Log log;
  Input input{application, log};

  ScriptedInput& device() { return input.scripted(); }
  void frame() {
    time_ += kFrame;
    input.sample(time_);
  }

 private:
  double time_ = 0.0;
};

class CameraEngineTest : public platform::test::EngineTest {
 protected:
  CameraEngineTest() { installCameras(engine); }

  Input& input() { return *engine.service<Input>(); }
  ScriptedInput& device() { return input().scripted(); }
};

}  // namespace app::test

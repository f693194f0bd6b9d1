// Shared pieces of the guide, thermometer and sample suites: an engine with the modules the
// components use and their types registered, one open lesson scene to build in, and calls
// by name through the registry as scene bindings make them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/lessons/InstallLessons.h"
#include "platform/core/registry/Registry.h"
#include "platform/core/registry/Value.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "tests/app/lessons/LessonFixture.h"

namespace app::test {

inline constexpr float kFrame = 1.0f / 60.0f;

inline void expectNear(platform::Vec3 actual, platform::Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class GuideTest : public LessonTest {
 protected:
  GuideTest() = default;

  platform::SceneObject& object(const std::string& name, platform::Transform* parent = nullptr) {
    return scene->createObject(name, parent);
  }
  platform::ScriptedInput& device() { return engine.service<platform::Input>()->scripted(); }
};

}  // namespace app::test

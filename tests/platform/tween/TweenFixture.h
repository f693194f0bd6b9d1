// Shared pieces of the tween suites: an engine with the tween libraries installed and one
// open scene, a Fadable component to fade, and frame stepping at the fixed 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Fadable.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Engine.h"
#include "platform/tween/InstallTweening.h"
#include "platform/tween/Transitions.h"
#include "platform/tween/TweenLibrary.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class Picture : public Component, public Fadable {
 public:
  float value = 1.0f;
  float alpha() const override { return value; }
  void setAlpha(float a) override { value = a; }
};

class TweenTest : public EngineTest {
 protected:
  TweenLibrary* tweensPtr = nullptr;

  TweenTest() {
    installTweening(engine);
    tweensPtr = engine.service<TweenLibrary>();
    open("lesson");
  }

  TweenLibrary& tweens() { return *tweensPtr; }
  Transitions& transitions() { return *engine.service<Transitions>(); }
  Scene& scene() { return *engine.scenes().activeScene(); }
  SceneObject& object(const std::string& name = "thing") { return scene().createObject(name); }
};

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace platform::test

// Shared pieces of the animation suites: an engine with the animation service, a lesson
// scene, components that hear animation events or take material floats, and small
// builders for clips and controllers. Assets live in the fixture, as a loader would own them.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/InstallAnimation.h"
#include "platform/core/FloatPropertyTarget.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

// Records the messages of the animation events it hears.
class Listener : public Component {
 public:
  static void describe(TypeBuilder<Listener>& t) {
    t.name("Listener");
    t.operation("Alert", &Listener::Alert);
  }
  void Alert(std::string message) {
    heard.push_back(message);
    if (onAlert) onAlert(message);
  }
  std::vector<std::string> heard;
  std::function<void(const std::string&)> onAlert;
};

// Registered, but with no Alert of its own.
class Bystander : public Component {
 public:
  static void describe(TypeBuilder<Bystander>& t) {
    t.name("Bystander");
    t.operation("Wave", &Bystander::Wave);
  }
  void Wave() { ++waves; }
  int waves = 0;
};

// Takes one material float, as a renderer would.
class Glow : public Component, public FloatPropertyTarget {
 public:
  bool setAnimatedFloat(std::string_view property, float value) override {
    if (property != "Lava") return false;
    lava = value;
    return true;
  }
  float lava = -1.0f;
};

inline Curve<Vec3> line(float t0, Vec3 v0, float t1, Vec3 v1) {
  Curve<Vec3> c;
  c.keys = {{t0, v0}, {t1, v1}};
  return c;
}

class AnimationTest : public EngineTest {
 protected:
  AnimationTest() {
    installAnimation(engine);
    engine.registry().add<Listener>();
    engine.registry().add<Bystander>();
    scene = &open("lesson");
  }

  AnimationClip& clip(std::string name, float length = 1.0f, bool loop = false) {
    AnimationClip& c = clips.emplace_back(std::move(name));
    c.length = length;
    c.loop = loop;
    return c;
  }
  AnimatorController& controller(std::string name = "controller") {
    return controllers.emplace_back(std::move(name));
  }
  static AnimatorState state(std::string name, AnimationClip* clip = nullptr) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = Ref<AnimationClip>(clip);
    return s;
  }
  static AnimatorTransition transition(std::string from, std::string to,
                                       std::vector<AnimatorCondition> conditions = {},
                                       std::optional<float> exitTime = std::nullopt) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.exitTime = exitTime;
    return t;
  }

  // An active object with an animator playing `c`, started by one zero-length frame.
  Animator& animated(AnimatorController& c, const std::string& name = "model") {
    SceneObject& object = scene->createObject(name);
    Animator& animator = object.addComponent<Animator>();
    animator.setController(Ref<AnimatorController>(c));
    return animator;
  }
  void startFrame() { engine.step(0.0f); }

  Scene* scene = nullptr;
  std::deque<AnimationClip> clips;
  std::deque<AnimatorController> controllers;
};

}  // namespace platform::test

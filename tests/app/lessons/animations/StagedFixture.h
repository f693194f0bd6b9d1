// Shared pieces of the staged-animation suites: an engine with the modules the lesson
// components use, a scene to build in, a controller carrying every parameter the family
// sets, and calls by name through the registry as scene bindings and animation events make
// them. Code-only fields are read through the registry, as scene tools see them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/registry/Registry.h"
#include "platform/core/registry/Value.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "tests/app/lessons/LessonFixture.h"

namespace app::test {

class StagedTest : public LessonTest {
 protected:
  StagedTest() {
    using platform::ParameterKind;
    for (auto [name, kind] :
         {std::pair{"Start", ParameterKind::Bool}, std::pair{"Reset", ParameterKind::Trigger},
          std::pair{"Reverse", ParameterKind::Bool}, std::pair{"return", ParameterKind::Bool},
          std::pair{"time", ParameterKind::Float}}) {
      platform::AnimatorParameter p;
      p.name = name;
      p.kind = kind;
      controller.parameters.push_back(p);
    }
    controller.states.push_back(state("Idle"));
  }

  static platform::AnimatorState state(std::string name, platform::AnimationClip* clip = nullptr) {
    platform::AnimatorState s;
    s.name = std::move(name);
    if (clip != nullptr) s.clip = platform::Ref<platform::AnimationClip>(clip);
    return s;
  }

  platform::SceneObject& object(const std::string& name) { return scene->createObject(name); }

  platform::Animator& animator(const std::string& name = "model") {
    auto& a = object(name).addComponent<platform::Animator>();
    a.setController(platform::Ref<platform::AnimatorController>(&controller));
    return a;
  }

  // A button picture on an object of its own, at a known scale.
  platform::Image& button(const std::string& name = "button") {
    platform::SceneObject& o = object(name);
    o.transform().setLocalScale(platform::Vec3(0.2f, 0.2f, 0.2f));
    return o.addComponent<platform::Image>();
  }

  platform::Ref<platform::Sprite> sprite(const std::string& name) {
    sprites.push_back(
        std::make_unique<platform::Sprite>(name, platform::kColorWhite, platform::Vec2(8, 8)));
    return platform::Ref<platform::Sprite>(*sprites.back());
  }

  // An animation event's alert: delivered to every component of the object, as the engine
  // does.
  int alert(platform::SceneObject& animated, const std::string& message) {
    return engine.registry().deliver(animated, "Alert", platform::Value(message));
  }

  template <class V>
  V code(const platform::Component& c, const std::string& field) {
    platform::Value v;
    EXPECT_TRUE(engine.registry().getField(c, field, v)) << field;
    const V* typed = v.get<V>();
    EXPECT_NE(typed, nullptr) << field;
    return typed != nullptr ? *typed : V{};
  }

  bool tweening(const platform::SceneObject& o) {
    return engine.service<platform::TweenLibrary>()->isTweening(o);
  }

  platform::AnimatorController controller{"staged"};
  std::vector<std::unique_ptr<platform::Sprite>> sprites;
};

}  // namespace app::test

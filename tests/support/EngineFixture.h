// The engine fixture every suite builds on: an engine over scenes built in code, a journal that
// components and hooks write to, and a helper to step frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/core/registry/Value.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/scenes/CodeSceneSource.h"

namespace platform::test {

using Journal = std::vector<std::string>;

class EngineTest : public ::testing::Test {
 protected:
  static EngineConfig configFor(CodeSceneSource& source, std::vector<std::string> buildList) {
    EngineConfig config;
    config.sceneSource = &source;
    config.buildList = std::move(buildList);
    return config;
  }

  Journal journal;  // first: components write to it while the engine shuts down
  CodeSceneSource source;
  Engine engine{configFor(source, {"intro", "hub", "lesson"})};
  LogCapture capture{engine.log()};

  EngineTest() {
    source.add("intro", [](Scene& s) { s.createObject("IntroRoot"); });
    source.add("hub", [](Scene& s) { s.createObject("HubRoot"); });
    source.add("lesson", [](Scene& s) { s.createObject("LessonRoot"); });
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }

  // Loads a scene in single mode and steps the frame that brings it in.
  Scene& open(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single) {
    engine.scenes().loadScene(std::string_view(name), mode);
    engine.step();
    Scene* scene = engine.scenes().findByName(name);
    EXPECT_NE(scene, nullptr) << name;
    return *scene;
  }

  // Calls a registered operation by name, as a binding or an animation event would.
  void call(Component& target, const std::string& operation, const Value& argument = Value()) {
    const TypeInfo* type = engine.registry().typeOf(target);
    ASSERT_NE(type, nullptr);
    const OperationInfo* op = type->operation(operation);
    ASSERT_NE(op, nullptr) << operation;
    ASSERT_TRUE(op->invoke(target, argument)) << operation;
  }

  // The registered field names of a type, in declaration order.
  std::vector<std::string> fieldsOf(const std::string& typeName) {
    std::vector<std::string> names;
    const TypeInfo* type = engine.registry().find(typeName);
    EXPECT_NE(type, nullptr) << typeName;
    if (type == nullptr) return names;
    for (const auto& f : type->fields) names.push_back(f.name);
    return names;
  }

  // A scene with one object holding a component made by `make`, opened at once.
  template <class T>
  T& host(const std::string& sceneName = "lesson") {
    Scene& scene = open(sceneName, LoadSceneMode::Additive);
    return scene.createObject("host").addComponent<T>();
  }
};

}  // namespace platform::test

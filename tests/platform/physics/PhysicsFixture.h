// Shared pieces of the physics suites: an engine with physics installed and one open scene,
// helpers that place colliders, and a listener component that writes every trigger call it
// hears to a journal as "<object> enter|stay|exit <other object>".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/InstallPhysics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/runtime/Engine.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

class Listener : public Component {
 public:
  Journal* journal = nullptr;
  std::string label;  // defaults to the object's name
  // Runs after the journal entry, for hooks that act on the contact.
  std::function<void(const char* phase, Collider& other)> reaction;

  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerStay(Collider& other) override { note("stay", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }

 private:
  void note(const char* phase, Collider& other) {
    if (journal) {
      journal->push_back((label.empty() ? sceneObject().name() : label) + " " + phase + " " +
                         other.sceneObject().name());
    }
    if (reaction) reaction(phase, other);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  PhysicsWorld* world = nullptr;
  Scene* scene = nullptr;

  PhysicsTest() {
    installPhysics(engine);
    world = engine.service<PhysicsWorld>();
    scene = &open("lesson");
  }

  SceneObject& object(const std::string& name, Vec3 position = kVec3Zero) {
    SceneObject& o = scene->createObject(name);
    o.transform().setPosition(position);
    return o;
  }
  SphereCollider& sphere(const std::string& name, Vec3 position, float radius = 0.5f,
                         bool trigger = false) {
    SceneObject& o = object(name, position);
    auto& c = o.addComponent<SphereCollider>();
    c.setRadius(radius);
    c.setTrigger(trigger);
    return c;
  }
  BoxCollider& box(const std::string& name, Vec3 position, Vec3 size = kVec3One,
                   bool trigger = false) {
    SceneObject& o = object(name, position);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setTrigger(trigger);
    return c;
  }
  Listener& listen(SceneObject& o) {
    auto& l = o.addComponent<Listener>();
    l.journal = &journal;
    return l;
  }
  Listener& listen(Component& c) { return listen(c.sceneObject()); }

  // Runs physics steps directly, leaving the rest of the frame out.
  Journal steps(int n) {
    journal.clear();
    for (int i = 0; i < n; ++i) world->step();
    return journal;
  }
};

}  // namespace platform::test

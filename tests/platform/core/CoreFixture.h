// Shared pieces of the core suites: a context with a scene, and a probe component that
// records every lifecycle call it receives into a journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform::test {

using Journal = std::vector<std::string>;

class Probe : public Component {
 public:
  Journal* journal = nullptr;
  std::string label = "probe";

  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

  void note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
};

// Has no per-frame hooks: the frame must never call it.
class Quiet : public Component {};

class CoreTest : public ::testing::Test {
 protected:
  Journal journal;  // first: the scene writes to it while it is torn down
  Context context;
  Scene scene{context, "test"};

  CoreTest() { scene.goLive(); }

  // Made and labelled before it is attached, so its first hooks are recorded too.
  static Probe& probe(SceneObject& o, const std::string& label, Journal& journal) {
    auto p = makeComponent<Probe>();
    p->journal = &journal;
    p->label = label;
    return static_cast<Probe&>(o.addComponent(std::move(p)));
  }
  Probe& probe(SceneObject& o, const std::string& label) { return probe(o, label, journal); }
  // One frame's component passes, without an engine.
  void frame() {
    scene.runStarts();
    scene.runUpdates();
    scene.runLateUpdates();
    scene.flushDestroyed();
  }
};

}  // namespace platform::test

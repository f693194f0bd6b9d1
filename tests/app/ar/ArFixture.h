// Shared pieces of the AR lesson suites: a hub, a lesson whose rig carries two image targets
// ("Heart", "Lungs") with an ARManager each, and one level scene per target holding an
// object of the target's name. The rig's target objects are named apart from their targets,
// as the content names them.
#pragma once

#include <string>

#include "app/ar/ARManager.h"
#include "app/ar/InstallArLessons.h"
#include "platform/ar/ImageTarget.h"
#include "platform/ar/Tracker.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

class ArTest : public platform::test::EngineTest {
 protected:
  ArTest() {
    installArLessons(engine);
    source.add("lesson", [](platform::Scene& s) {
      platform::SceneObject& rig = s.createObject("Rig");
      for (const char* name : {"Heart", "Lungs"}) {
        platform::SceneObject& t = s.createObject(std::string(name) + "Target");
        t.transform().setParent(&rig.transform(), false);
        t.addComponent<platform::ImageTarget>().setTargetName(name);
        t.addComponent<ARManager>();
      }
    });
    for (const char* name : {"Heart", "Lungs"}) {
      source.add(name, [name](platform::Scene& s) { s.createObject(name); });
    }
  }

  void openLesson() {
    open("hub");
    open("lesson", platform::LoadSceneMode::Additive);
  }

  ArLevelFlags& flags() { return engine.state<ArLevelFlags>(); }
  ARManager& manager(const std::string& target) {
    return *engine.scenes().findActiveObject(target + "Target")->getComponent<ARManager>();
  }
  platform::ScriptedTracker& script() { return engine.service<platform::Tracker>()->scripted(); }
  bool levelOpen(const std::string& name) { return engine.scenes().findByName(name) != nullptr; }
};

}  // namespace app::test

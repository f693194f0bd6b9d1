// Shared pieces of the widget suites: an engine with the interface, animation and packages
// modules and the widget components, a scene to build in, and calls by name through the
// registry as scene bindings make them.
#pragma once

#include <string>

#include "app/widgets/InstallWidgets.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/InstallAnimation.h"
#include "platform/core/registry/Registry.h"
#include "platform/core/registry/Value.h"
#include "platform/packages/InstallPackages.h"
#include "platform/ui/InstallInterface.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

class WidgetsTest : public platform::test::EngineTest {
 protected:
  WidgetsTest() {
    installWidgets(engine);
    scene = &open("lesson");
  }

  platform::SceneObject& object(const std::string& name) { return scene->createObject(name); }

  platform::Scene* scene = nullptr;
};

}  // namespace app::test

/*
 * Runs installPlatform on the engine before handing the four widget components to registerTypes in
 * one call, together with the registry they go into and the engine's log.
 */
#include "app/widgets/InstallWidgets.h"

#include "app/widgets/DemoManager.h"
#include "app/widgets/LayoutStyleChanger.h"
#include "app/widgets/ProgressBar.h"
#include "app/widgets/RatingSystem.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installWidgets(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<RatingSystem, ProgressBar, DemoManager, LayoutStyleChanger>(
      engine.registry(), engine.log());
}

}  // namespace app

/*
 * Adds the four widget components to the engine's registry as a group. RatingSystem goes in first
 * and stands for the rest: finding it means an earlier call has run.
 */
#include "app/widgets/Widgets.h"

#include "app/widgets/DemoManager.h"
#include "app/widgets/LayoutStyleChanger.h"
#include "app/widgets/ProgressBar.h"
#include "app/widgets/RatingSystem.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installWidgets(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  if (registry.find("RatingSystem") != nullptr) return;
  registry.add<RatingSystem>();
  registry.add<ProgressBar>();
  registry.add<DemoManager>();
  registry.add<LayoutStyleChanger>();
}

}  // namespace app

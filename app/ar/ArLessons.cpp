/*
 * Adds the AR component types to the engine's registry, after installing the tracking module.
 */
#include "app/ar/ArLessons.h"

#include "app/ar/ARManager.h"
#include "app/ar/ShowLungsDetails.h"
#include "app/ar/TablePeriodiqueTrackable.h"
#include "app/ar/multimarkertest.h"
#include "platform/ar/InstallTracking.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installArLessons(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  // ARManager stands for the whole set: once it is registered, the tracking install and all four
  // adds are skipped.
  if (registry.find("ARManager") != nullptr) return;
  platform::installTracking(engine);
  registry.add<ARManager>();
  registry.add<TablePeriodiqueTrackable>();
  registry.add<ShowLungsDetails>();
  registry.add<multimarkertest>();
}

}  // namespace app

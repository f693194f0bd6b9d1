/*
 * Installs the platform, then passes the four AR component types to registerTypes with the
 * engine's registry and log.
 */
#include "app/ar/InstallArLessons.h"

#include "app/ar/ARManager.h"
#include "app/ar/ShowLungsDetails.h"
#include "app/ar/TablePeriodiqueTrackable.h"
#include "app/ar/multimarkertest.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installArLessons(platform::Engine& engine) {
  // Runs again when installApp is the caller, so it relies on a repeated platform install being
  // harmless.
  platform::installPlatform(engine);
  platform::registerTypes<ARManager, TablePeriodiqueTrackable, ShowLungsDetails, multimarkertest>(
      engine.registry(), engine.log());
}

}  // namespace app

/*
 * Installs the platform on the engine first, then registers the Thermometer component type in that
 * engine's registry, with its log at hand.
 */
#include "app/lessons/thermometer/InstallThermometer.h"

#include "app/lessons/thermometer/Thermometer.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installThermometer(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<Thermometer>(engine.registry(), engine.log());
}

}  // namespace app

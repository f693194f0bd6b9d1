/*
 * Prepares an engine for the sky lessons. The platform modules are installed first, then the
 * component types are registered with the engine's registry, with its log passed along. The angle
 * text helper is a plain function, not a component, so it has no place in the list.
 */
#include "app/lessons/sky/InstallSky.h"

#include "app/lessons/sky/EarthRotator.h"
#include "app/lessons/sky/MoonPhases.h"
#include "app/lessons/sky/MoonSystem.h"
#include "app/lessons/sky/QuatreSaisons.h"
#include "app/lessons/sky/RotateTextureOffset.h"
#include "app/lessons/sky/nightCycle.h"
#include "app/lessons/sky/nightCycle_va.h"
#include "app/lessons/sky/saison.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installSky(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<saison, QuatreSaisons, MoonPhases, MoonSystem, nightCycle, nightCycle_va,
                          EarthRotator, RotateTextureOffset>(engine.registry(), engine.log());
}

}  // namespace app

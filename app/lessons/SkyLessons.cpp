/*
 * Adds the eight astronomy components to the engine's registry, at most once for each engine.
 */
#include "app/lessons/SkyLessons.h"

#include "app/lessons/EarthRotator.h"
#include "app/lessons/MoonPhases.h"
#include "app/lessons/MoonSystem.h"
#include "app/lessons/QuatreSaisons.h"
#include "app/lessons/RotateTextureOffset.h"
#include "app/lessons/nightCycle.h"
#include "app/lessons/nightCycle_va.h"
#include "app/lessons/saison.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installSkyLessons(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  // Finding "saison" means the other seven are taken as registered too, so this type should not be
  // registered apart from the set.
  if (registry.find("saison") != nullptr) return;
  registry.add<saison>();
  registry.add<QuatreSaisons>();
  registry.add<MoonPhases>();
  registry.add<MoonSystem>();
  registry.add<nightCycle>();
  registry.add<nightCycle_va>();
  registry.add<EarthRotator>();
  registry.add<RotateTextureOffset>();
}

}  // namespace app

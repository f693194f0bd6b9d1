/*
 * Adds the six circuit, friction and atom components to the engine's registry, once per engine.
 */
#include "app/lessons/ExperimentLessons.h"

#include "app/lessons/Atom.h"
#include "app/lessons/BoatController.h"
#include "app/lessons/CircuitElectrique_liquide.h"
#include "app/lessons/Electricflow.h"
#include "app/lessons/LightControllerCircuit.h"
#include "app/lessons/WoodController.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installExperimentLessons(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  // The first type added marks the whole set, so its registered name must stay equal to this
  // string for a repeated call to stop here.
  if (registry.find("CircuitElectrique_liquide") != nullptr) return;
  registry.add<CircuitElectrique_liquide>();
  registry.add<Electricflow>();
  registry.add<LightControllerCircuit>();
  registry.add<BoatController>();
  registry.add<WoodController>();
  registry.add<Atom>();
}

}  // namespace app

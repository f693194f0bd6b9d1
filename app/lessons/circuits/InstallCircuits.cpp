/*
 * Prepares an engine for the circuit lessons: the platform goes in first, then the lesson
 * components are registered in one call.
 */
#include "app/lessons/circuits/InstallCircuits.h"

#include "app/lessons/circuits/BoatController.h"
#include "app/lessons/circuits/CircuitElectrique_liquide.h"
#include "app/lessons/circuits/Electricflow.h"
#include "app/lessons/circuits/LightControllerCircuit.h"
#include "app/lessons/circuits/WoodController.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installCircuits(platform::Engine& engine) {
  platform::installPlatform(engine);
  // A component added to these lessons must be listed here as well to be registered by this
  // installer.
  platform::registerTypes<CircuitElectrique_liquide, Electricflow, LightControllerCircuit,
                          BoatController, WoodController>(engine.registry(), engine.log());
}

}  // namespace app

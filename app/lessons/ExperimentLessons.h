// Registers the experiment lessons' components with an engine: the electric circuits and
// the friction lesson (CircuitElectrique_liquide, Electricflow, LightControllerCircuit,
// BoatController, WoodController) and the atom model (Atom). The engine modules they use
// (physics, input, tweening, animation, audio, effects, rendering) are installed by the
// caller.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installExperimentLessons(platform::Engine& engine);

}  // namespace app

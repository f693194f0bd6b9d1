// Registers the lesson components of the guides and samples with an engine: legends,
// callouts, pulsing buttons and hint hands, the draggable picture, the thermometer, and the
// motion, ray-cast and hit-event samples. The engine modules they use (interface, tweens,
// input, physics, audio, rendering) are installed by the caller.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installGuideLessons(platform::Engine& engine);

}  // namespace app

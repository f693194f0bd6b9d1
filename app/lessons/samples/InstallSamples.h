// Registers the motion and hit samples (the wobbling mover, the pointer shot, the hit-event sample)
// with an engine, with the engine modules they use.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installSamples(platform::Engine& engine);

}  // namespace app

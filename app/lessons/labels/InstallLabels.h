// Registers the labels, legends and hints (legends, callouts, the pulsing button, the hint hands,
// the clickable image) with an engine, with the engine modules they use.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installLabels(platform::Engine& engine);

}  // namespace app

// Registers the thermometer experiment with an engine, with the engine modules they use.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installThermometer(platform::Engine& engine);

}  // namespace app

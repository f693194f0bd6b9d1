// Registers the seasons, moon and day-night lessons with an engine, with the engine modules they
// use.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installSky(platform::Engine& engine);

}  // namespace app

// Registers the components of the astronomy lessons (seasons along the orbit, the Moon's
// phases, day and night) with an engine. The engine modules they use (interface, tweens,
// animation, rendering) are installed by the caller.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installSkyLessons(platform::Engine& engine);

}  // namespace app

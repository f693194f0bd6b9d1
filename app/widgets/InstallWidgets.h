// Registers the interface widget components (rating stars, progress bar, paged panels,
// tile layout switching) with an engine. The engine modules they use (interface,
// animation, packages) are installed by the caller.
#pragma once

namespace platform {
class Engine;
}

namespace app {

// Idempotent: a second call on the same engine changes nothing.
void installWidgets(platform::Engine& engine);

}  // namespace app

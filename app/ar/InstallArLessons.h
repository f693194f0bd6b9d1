// Registers the AR lesson components (the level loader and the target reactions) with an
// engine. Calling it again does nothing.
#pragma once

namespace platform {
class Engine;
}

namespace app {

void installArLessons(platform::Engine& engine);

}  // namespace app

// Registers the sound manager with an engine. Calling it again does nothing.
#pragma once

namespace platform {
class Engine;
}

namespace app {

void installSound(platform::Engine& engine);

}  // namespace app

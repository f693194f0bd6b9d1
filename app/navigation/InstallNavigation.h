// Registers the navigation components and types (topic menu, carousel, legacy menu, intro,
// home and exit) with an engine.
#pragma once

namespace platform {
class Engine;
}

namespace app {

void installNavigation(platform::Engine& engine);

}  // namespace app

// installApp: the whole lesson application: every engine module, then every subsystem's
// component types, and what a found image target shows. The program and the test fixtures
// both start from it. Calling it again changes nothing.
#pragma once

namespace platform {
class Engine;
}

namespace app {

void installApp(platform::Engine& engine);

}  // namespace app

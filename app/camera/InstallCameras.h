// Registers the camera and viewing types (the rig, its two strategy assets and the gravity
// camera) with an engine. Calling it again does nothing.
#pragma once

namespace platform {
class Engine;
}

namespace app {

void installCameras(platform::Engine& engine);

}  // namespace app

// Registers the rendering-effect types (custom lights and their renderer, the portal, the
// instanced spiral, the job demo, the line fan, the generated texture and the slicer sample)
// with an engine, and makes sure the render system and the job system they use are there.
// Calling it again does nothing.
#pragma once

namespace platform {
class Engine;
}

namespace app {

void installRenderingEffects(platform::Engine& engine);

}  // namespace app

// Installs rendering into an engine: the Graphics and RenderSystem services, the drawing step
// in the frame's draw phase, the debug lines, and the render component types. Calling it again
// changes nothing.
#pragma once

namespace platform {

class Engine;

void installRendering(Engine& engine);

}  // namespace platform

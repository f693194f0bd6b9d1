// installInterface: adds the Interface service to an engine (installing input and rendering
// first), dispatches pointer events every frame right after input sampling, draws the
// canvases in the drawing step (CanvasDrawing), and registers the interface component and
// asset types. Calling it again does nothing.
#pragma once

namespace platform {

class Engine;

void installInterface(Engine& engine);

}  // namespace platform

// InterfaceDrawer: how the interface takes part in the drawing step without the render module
// knowing its controls. The drawing step asks it once when the step begins, for the commands
// of the world-space canvases each camera sees (after the camera's command lists), and, after
// every camera, for the overlay frame of the screen-overlay canvases. The interface module
// installs one (platform/ui/CanvasDrawing); the RenderSystem does not own it. Main thread only.
#pragma once

#include "platform/render/RenderCommandWriter.h"

namespace platform {

class Camera;

class InterfaceDrawer {
 public:
  virtual ~InterfaceDrawer() = default;
  // The drawing step begins: take stock of the canvases.
  virtual void beginDrawing() = 0;
  // The quads and glyph runs of the world-space canvases this camera sees.
  virtual void drawWorldCanvases(const Camera& camera, RenderCommandWriter& out) = 0;
  // Those of the screen-overlay canvases; false when none shows, and no overlay frame is drawn.
  virtual bool drawOverlay(RenderCommandWriter& out) = 0;
};

}  // namespace platform

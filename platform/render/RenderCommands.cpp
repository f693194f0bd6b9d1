/*
 * Computes a placement's bounding rectangle and turns stages and command kinds into text, with a
 * fallback for values outside the enumerations.
 */
#include "platform/render/RenderCommands.h"

namespace platform {

// Starts from a real corner so that nothing but the corners counts: x values 5, 2, 2, 5 give 2 to
// 5.
Rect CanvasPlacement::bounds() const {
  Rect r{corners[0], corners[0]};
  for (const Vec2& c : corners) {
    r.min = glm::min(r.min, c);
    r.max = glm::max(r.max, c);
  }
  return r;
}

std::string_view renderStageName(RenderStage stage) {
  switch (stage) {
    case RenderStage::AfterDeferredLighting:
      return "after deferred lighting";
    case RenderStage::BeforeForwardTransparent:
      return "before forward transparent";
  }
  return "unknown stage";
}

std::string_view renderCommandName(RenderCommandKind kind) {
  switch (kind) {
#define PLATFORM_RENDER_COMMAND_NAME(name) \
  case RenderCommandKind::name:            \
    return #name;
    PLATFORM_RENDER_COMMANDS(PLATFORM_RENDER_COMMAND_NAME)
#undef PLATFORM_RENDER_COMMAND_NAME
  }
  return "Unknown";
}

}  // namespace platform

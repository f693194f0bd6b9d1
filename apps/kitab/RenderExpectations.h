// The tour expectation about what the recording render device drew in the last frame:
//   {"drawn": camera path or "overlay" (the screen-overlay canvases' frame), ...} with one or
//   more of
//       "lists": ["Deferred custom lights", ...]   the command lists run, in order;
//       "instances": n, "instancedDraws": n, "lines": n   counts;
//       "list": name, "draws": n                   draws that came from that list;
//       "line": i, "color": [r, g, b, a]           the colour at the end of line i;
//       "texts": ["Retour", ...]                   glyph runs drawn with exactly these texts;
//       "notTexts": [...]                          texts that no glyph run drew;
//       "quads": n, "minQuads": n, "glyphRuns": n  interface counts (exact, at least, exact);
//       "quadsOn": ["hub:Menu/Quitter", ...]       a quad drawn on each element's rectangle.
#pragma once

#include "platform/core/Status.h"
#include "platform/tour/StepShape.h"

namespace platform {
class TourPlayer;
}

namespace kitab {

// The members the expectation takes, and the check itself.
platform::StepShape drawnShape();
platform::Status expectDrawn(const platform::StepMembers& e, platform::TourPlayer& player);

}  // namespace kitab

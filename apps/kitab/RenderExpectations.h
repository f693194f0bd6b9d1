// Tour expectations about poses and about what the recording render device drew in the last
// frame, for the rendering samples:
//   {"pose": path, "position": [x, y, z], "forward": [x, y, z], "up": [x, y, z]} (the "forward"
//       and "up" part of the tour's pose expectation)
//       world position and axes, each optional, within "tolerance" (default 0.001);
//   {"drawn": camera path, ...} with one or more of
//       "lists": ["Deferred custom lights", ...]   the command lists run, in order;
//       "instances": n, "instancedDraws": n, "lines": n   counts;
//       "list": name, "draws": n                   draws that came from that list;
//       "line": i, "color": [r, g, b, a]           the colour at the end of line i.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/Status.h"

namespace platform {
class TourPlayer;
}

namespace kitab {

platform::Status expectPose(const nlohmann::json& e, platform::TourPlayer& player);
platform::Status expectDrawn(const nlohmann::json& e, platform::TourPlayer& player);

}  // namespace kitab

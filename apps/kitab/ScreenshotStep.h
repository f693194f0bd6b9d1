// The "screenshot" tour step: {"at": 2, "do": "screenshot", "name": "hub"} asks for a picture
// of the whole screen as the next frame draws it. A run that has somewhere to put pictures
// (kitab run --screenshots DIR) gives the step a taker; elsewhere the step is only narrated, so
// tours with pictures pass in every run. Names come from a file and become file names, so one
// is a single path element of letters, digits, '-' and '_'. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Status.h"

namespace platform {
class TourPlayer;
}

namespace kitab {

inline constexpr std::size_t kMaxScreenshotName = 64;

// 1 to kMaxScreenshotName letters (a-z, A-Z), digits, '-' or '_'.
bool isScreenshotName(std::string_view name);

class ScreenshotTaker {
 public:
  virtual ~ScreenshotTaker() = default;
  // A picture of the next frame named `name` (already checked); a failed Status fails the step.
  virtual platform::Status request(const std::string& name, platform::TourPlayer& player) = 0;
};

// Registers the step; a null taker takes no picture. Registering again replaces the taker.
void addScreenshotStep(platform::TourPlayer& player, ScreenshotTaker* taker);

}  // namespace kitab

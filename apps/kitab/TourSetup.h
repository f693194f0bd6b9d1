// The tour a run follows, as `kitab run` and `kitab play` both set it up: read, checked against
// the steps the program knows, its settings seeded, its player made and hooked to the host's
// loop; and the line that says how the run ended. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/RunHooks.h"
#include "platform/tour/TourPlayer.h"

namespace kitab {

struct TourSetup {
  std::unique_ptr<platform::TourPlayer> player;  // null: the run follows no tour
  platform::RunHooks hooks;
  bool stepsPicture = false;  // the tour has screenshot steps
};

// The content's default tour, DIR/tours/default.json, when it has one; an empty path when it
// has none. False, with the reason printed, when the name leads out of the folder.
bool findDefaultTour(const std::filesystem::path& folder, std::filesystem::path& tour);

// Reads `tourFile` and makes its player on `engine`; false with the faults printed.
bool setUpTour(platform::Engine& engine, const std::filesystem::path& tourFile, TourSetup& out);

// Prints how the run ended, for `command` ("kitab run"), and gives the exit status: 0 when the
// tour passed or the application quit, 1 when a step failed or the tour did not finish.
int reportOutcome(const platform::RunOutcome& outcome, const TourSetup& tour,
                  std::uint64_t maxFrames, const std::string& command);

}  // namespace kitab

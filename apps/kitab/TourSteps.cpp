/*
 * Registers the program's step kinds on a player. Running and checking a tour share this
 * registration, so both know the same steps; it has to happen before validate().
 */
#include "apps/kitab/TourSteps.h"

#include <utility>

#include "apps/kitab/ScreenshotStep.h"
#include "apps/kitab/TourActions.h"
#include "apps/kitab/TourExpectations.h"
#include "platform/tour/TourPlayer.h"

namespace kitab {

void addTourSteps(platform::TourPlayer& player) {
  addTourActions(player);
  addTourExpectations(player);
  addScreenshotStep(player, nullptr);
}

bool checkTourFile(platform::Engine& engine, const std::string& file,
                   platform::DataFaults& faults) {
  platform::Tour tour;
  if (!platform::Tour::read(file, tour, faults)) return false;
  // Lives only for this check; no settings are seeded and no hooks made.
  platform::TourPlayer player(engine, std::move(tour));
  addTourSteps(player);
  return player.validate(faults);
}

}  // namespace kitab

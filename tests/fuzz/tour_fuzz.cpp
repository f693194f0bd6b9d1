// Feeds one tour file to the tour reader (steps, their times, the settings it seeds) and then
// checks every step against the program's own inputs and expectations, member by member.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "apps/kitab/TourSteps.h"
#include "platform/data/DataFaults.h"
#include "platform/runtime/Engine.h"
#include "platform/tour/Tour.h"
#include "platform/tour/TourPlayer.h"
#include "tests/fuzz/FuzzInput.h"

namespace {
platform::Engine& engine() {
  static platform::Engine e;  // one for the whole run; the check performs nothing on it
  return e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json document = kitab::fuzz::parseInput(data, size);
  if (document.is_discarded()) return 0;
  platform::Tour tour;
  platform::DataFaults faults("fuzz.json");
  if (!platform::Tour::parse(document, "fuzz", tour, faults)) return 0;
  platform::TourPlayer player(engine(), std::move(tour));
  kitab::addTourSteps(player);
  player.validate(faults);
  return 0;
}

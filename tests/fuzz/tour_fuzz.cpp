// Feeds one tour file to the tour reader: steps, their times, and the settings it seeds.
#include <cstddef>
#include <cstdint>

#include "platform/data/DataFaults.h"
#include "platform/tour/Tour.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json document = kitab::fuzz::parseInput(data, size);
  if (document.is_discarded()) return 0;
  platform::Tour tour;
  platform::DataFaults faults("fuzz.json");
  platform::Tour::parse(document, "fuzz", tour, faults);
  return 0;
}

// Feeds raw bytes as a page's width file (targets/<name>.json): a width taken is a printed
// width a page can have, and one refused says why and leaves the width as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ar/PrintedPage.h"
#include "platform/data/DataFaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr double kBefore = 0.123;
  double metres = kBefore;
  platform::DataFaults faults("page.json");
  if (platform::readPageWidthText(text, metres, faults)) {
    if (!faults.empty() || !std::isfinite(metres) || !(metres > 0.0)) std::abort();
  } else if (faults.empty() || metres != kBefore) {
    std::abort();
  }
  return 0;
}

// Feeds raw bytes as a page's file (targets/<name>.json), to its width reader and to the whole
// page's: a width taken is a printed width a page can have, buttons taken are few, named
// apart and within the page, and a file refused says why and leaves what was read untouched.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ar/PrintedPage.h"
#include "platform/data/DataFaults.h"

namespace {

bool isPagePlace(const platform::PageButton& b) {
  const auto [x, y, w, h] = b.rect;
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h) && x >= 0.0 &&
         y >= 0.0 && w > 0.0 && h > 0.0 && x + w <= 1.0 && y + h <= 1.0 && !b.name.empty() &&
         b.name.size() <= platform::kMaxPageButtonNameBytes;
}

}  // namespace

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

  platform::PrintedPage page;
  page.width = kBefore;
  page.buttons.push_back(platform::PageButton{"before", {0.0, 0.0, 1.0, 1.0}});
  platform::DataFaults pageFaults("page.json");
  if (platform::readPrintedPageText(text, page, pageFaults)) {
    if (!pageFaults.empty() || !std::isfinite(page.width) || !(page.width > 0.0)) std::abort();
    if (page.buttons.size() > platform::kMaxPageButtons) std::abort();
    for (std::size_t i = 0; i < page.buttons.size(); ++i) {
      if (!isPagePlace(page.buttons[i])) std::abort();
      for (std::size_t j = 0; j < i; ++j) {
        if (page.buttons[j].name == page.buttons[i].name) std::abort();
      }
    }
  } else if (pageFaults.empty() || page.width != kBefore || page.buttons.size() != 1 ||
             page.buttons[0].name != "before") {
    std::abort();
  }
  return 0;
}

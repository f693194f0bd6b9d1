// Feeds raw bytes as a fonts folder's fonts.json, through the reader that takes it; the names
// it keeps are checked against the folder of the shipped fonts (nothing is opened).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/data/ContentRoot.h"
#include "platform/data/DataFaults.h"
#include "platform/data/JsonFile.h"
#include "platform/text/detail/FontsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const platform::ContentRoot folder(std::string(KITAB_FUZZ_CONTENT_DIR) + "/fonts");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::DataFaults faults("fonts/fonts.json");
  nlohmann::json document;
  if (!platform::parseJsonText(text, document, faults)) return 0;
  platform::detail::FontsFile fonts;
  platform::detail::readFontsFile(document, folder, fonts, faults);
  if (fonts.families.size() > platform::detail::FontsFile::kMaxFamilies ||
      fonts.fallback.size() > platform::detail::FontsFile::kMaxFallbacks) {
    std::abort();
  }
  for (const auto& [name, files] : fonts.families) {
    if (files.regular.empty()) std::abort();  // a family without its regular face is left out
  }
  return 0;
}

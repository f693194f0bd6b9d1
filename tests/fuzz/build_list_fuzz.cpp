// Feeds raw bytes as a build list, through the reader that takes build.json.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/ContentSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> scenes;
  platform::DataFaults faults("build.json");
  platform::readBuildListText(text, scenes, faults);
  return 0;
}

// fonts.json, read: the families of a fonts folder with the files of their faces, the
// default family and the fallback families. What the reader cannot take is a fault at its
// JSON path and is left out; the rest still counts. The format is described in TextSystem.h.
// File names are checked against the fonts folder (none may lead out of it), but nothing here
// opens a font.
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/data/ContentRoot.h"
#include "platform/data/DataFaults.h"

namespace platform::detail {

struct FontFamilyFiles {
  std::string regular;
  std::string bold;        // empty: none ships
  std::string italic;      // empty: none ships
  std::string boldItalic;  // empty: none ships
};

struct FontsFile {
  static constexpr std::size_t kMaxFamilies = 256;
  static constexpr std::size_t kMaxFallbacks = 16;

  std::map<std::string, FontFamilyFiles, std::less<>> families;
  std::string defaultFamily;  // empty: none (texts use the fallback families alone)
  std::vector<std::string> fallback;
};

void readFontsFile(const nlohmann::json& document, const ContentRoot& folder, FontsFile& out,
                   DataFaults& faults);

}  // namespace platform::detail

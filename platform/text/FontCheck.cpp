/*
 * Gathers the faults of a fonts folder in two passes: the catalogue is read first, then each
 * distinct font file it names is opened as a trial. A catalogue that cannot be read stays empty,
 * so only its own faults come back.
 */
#include "platform/text/FontCheck.h"

#include <set>

#include "platform/data/ContentRoot.h"
#include "platform/data/JsonFile.h"
#include "platform/text/detail/Font.h"
#include "platform/text/detail/FontSet.h"
#include "platform/text/detail/FontsFile.h"

namespace platform {

std::vector<DataFault> checkFontFolder(const std::filesystem::path& folder) {
  std::vector<DataFault> found;
  std::error_code ec;
  // The error code keeps a failed lookup from throwing; it counts as no folder.
  if (!std::filesystem::is_directory(folder, ec)) return found;
  DataFaults faults(detail::fontFolderFile(folder, "fonts.json"));
  nlohmann::json document;
  detail::FontsFile catalogue;
  const ContentRoot root(folder);
  if (readJsonFile(folder / "fonts.json", document, faults)) {
    detail::readFontsFile(document, root, catalogue, faults);
  }
  found = faults.all();
  // A file shared by several faces or families is opened and reported once, in name order.
  std::set<std::string> files;
  for (const auto& [name, faces] : catalogue.families) {
    (void)name;
    for (const std::string* f : {&faces.regular, &faces.bold, &faces.italic, &faces.boldItalic}) {
      if (!f->empty()) files.insert(*f);
    }
  }
  detail::FontLibrary library;
  for (const std::string& file : files) {
    std::string error;
    if (detail::openFontFile(library, folder, file, error) == nullptr) {
      found.push_back(DataFault{detail::fontFolderFile(folder, file), "", error});
    }
  }
  return found;
}

}  // namespace platform

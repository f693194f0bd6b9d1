/*
 * Turns a parsed fonts.json into a FontsFile, recording what it refuses as faults and carrying on
 * with the rest where it can. Families are read first, because default and fallback are accepted
 * only if they name a family already kept in out.families. FontSet relies on this when it looks up
 * a fallback family without testing the result.
 */
#include "platform/text/detail/FontsFile.h"

#include "platform/data/JsonValueReader.h"

namespace platform::detail {

namespace {

// Writes to out only when the name is accepted, so a refused face stays empty and looks to FontSet
// like one that does not ship. The resolved path is dropped: it serves only as a check here, and
// openFontFile() resolves the name again.
bool readFontFileName(const nlohmann::json& value, const std::string& path,
                      const ContentRoot& folder, std::string& out, DataFaults& faults) {
  if (!value.is_string()) {
    faults.add(path,
               "expects the name of a font file in the fonts folder, not " + describeJson(value));
    return false;
  }
  const std::string& name = value.get_ref<const std::string&>();
  if (name.empty()) {
    faults.add(path, "expects the name of a font file in the fonts folder, not an empty string");
    return false;
  }
  std::filesystem::path file;
  if (Status s = folder.resolve(name, file); !s) {
    faults.add(path, s.error());
    return false;
  }
  out = name;
  return true;
}

void readFamily(const std::string& name, const nlohmann::json& value, const std::string& path,
                const ContentRoot& folder, FontsFile& out, DataFaults& faults) {
  if (!value.is_object()) {
    faults.add(path, "expects an object of faces (regular, bold, italic, boldItalic), not " +
                         describeJson(value));
    return;
  }
  // Faces are gathered here and the family is added only if it has a regular face, the last choice
  // for every style in FontSet::addFamily(). A refused bold or italic costs just that face.
  FontFamilyFiles files;
  for (const auto& [member, face] : value.items()) {
    const std::string at = jsonPath(path, member);
    std::string* slot = member == "regular"      ? &files.regular
                        : member == "bold"       ? &files.bold
                        : member == "italic"     ? &files.italic
                        : member == "boldItalic" ? &files.boldItalic
                                                 : nullptr;
    if (slot == nullptr) {
      faults.add(at, "is not a face of a family (regular, bold, italic, boldItalic)");
      continue;
    }
    readFontFileName(face, at, folder, *slot, faults);
  }
  if (files.regular.empty()) {
    // A regular face that was named but refused has its own fault already.
    if (jsonMember(value, "regular") == nullptr) faults.add(path, "has no regular face");
    return;
  }
  out.families.emplace(name, std::move(files));
}

// A family that readFamily() refused is not in out.families, so naming it here is a fault too, and
// name is left unchanged.
bool readFamilyName(const nlohmann::json& value, const std::string& path, const FontsFile& out,
                    std::string& name, DataFaults& faults) {
  if (!value.is_string()) {
    faults.add(path, "expects the name of a family, not " + describeJson(value));
    return false;
  }
  const std::string& given = value.get_ref<const std::string&>();
  if (out.families.find(given) == out.families.end()) {
    faults.add(path, "names no family of /families");
    return false;
  }
  name = given;
  return true;
}

}  // namespace

void readFontsFile(const nlohmann::json& document, const ContentRoot& folder, FontsFile& out,
                   DataFaults& faults) {
  // Starting from an empty result means the early returns below leave no families, rather than
  // those of a previous read.
  out = FontsFile{};
  if (!document.is_object()) {
    faults.add(
        "", "expects an object with families, default and fallback, not " + describeJson(document));
    return;
  }
  for (const auto& [member, unused] : document.items()) {
    (void)unused;
    if (member != "families" && member != "default" && member != "fallback") {
      faults.add(jsonPath("", member),
                 "is not a member of fonts.json (families, default, fallback)");
    }
  }
  const nlohmann::json* families = jsonMember(document, "families");
  if (families == nullptr || !families->is_object()) {
    faults.add("/families", families == nullptr
                                ? "is missing: it names the font families"
                                : "expects an object of families, not " + describeJson(*families));
    return;
  }
  for (const auto& [name, value] : families->items()) {
    const std::string at = jsonPath("/families", name);
    // Only families kept so far count, so refused ones use up no place. The entry after the 256th
    // kept one gets a single fault and ends the loop. nlohmann's default objects iterate in key
    // order, so it is the names late in that order that are lost.
    if (out.families.size() == FontsFile::kMaxFamilies) {
      faults.add(at, "is one family more than the " + std::to_string(FontsFile::kMaxFamilies) +
                         " a fonts folder may hold");
      break;
    }
    readFamily(name, value, at, folder, out, faults);
  }
  if (const nlohmann::json* given = jsonMember(document, "default")) {
    readFamilyName(*given, "/default", out, out.defaultFamily, faults);
  } else {
    faults.add("/default", "is missing: it names the family labels use unless they name one");
  }
  // Unlike default, fallback may be absent without a fault.
  if (const nlohmann::json* fallback = jsonMember(document, "fallback")) {
    if (!fallback->is_array()) {
      faults.add("/fallback", "expects an array of family names, not " + describeJson(*fallback));
      return;
    }
    for (std::size_t i = 0; i < fallback->size(); ++i) {
      const std::string at = jsonPath("/fallback", i);
      if (out.fallback.size() == FontsFile::kMaxFallbacks) {
        faults.add(at, "is one more than the " + std::to_string(FontsFile::kMaxFallbacks) +
                           " fallback families the chain tries");
        break;
      }
      std::string name;
      // A refused name takes none of the 16 places. A repeated name is kept, and
      // FontSet::addFamily() skips the face it would add twice.
      if (readFamilyName((*fallback)[i], at, out, name, faults)) out.fallback.push_back(name);
    }
  }
}

}  // namespace platform::detail

/*
 * Turns a family name and a style into the ordered faces its text is drawn with, reading
 * fonts.json and the font files only when a request needs them. chain() picks the family's record
 * or the default's, build() fills one style of it on first request through addFamily(), and load()
 * turns a file name into an id in fonts_. Failures are remembered like successes, so a bad file is
 * not read again. Ids, spans and Font references taken before setFolder() must not be used after
 * it.
 */
#include "platform/text/detail/FontSet.h"

#include <algorithm>

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/data/ContentRoot.h"
#include "platform/data/JsonFile.h"

namespace platform::detail {

namespace {

// Unknown family names are logged once each, up to this many, so hostile scene data cannot
// grow the list without end.
constexpr std::size_t kMaxUnknownFamiliesLogged = 64;
// Font ids are 16 bits in the atlas's keys.
constexpr std::size_t kMaxFonts = 0xFFFE;

// The result indexes the arrays of FamilyChains, so it has to keep their order: normal 0, bold 1,
// italic 2, bold italic 1 + 2 = 3.
int styleIndex(bool bold, bool italic) {
  return (bold ? 1 : 0) + (italic ? 2 : 0);
}

}  // namespace

std::unique_ptr<Font> openFontFile(FontLibrary& library, const std::filesystem::path& folder,
                                   const std::string& file, std::string& error) {
  std::filesystem::path path;
  std::string bytes;
  // The name is resolved first, so one that leads out of the folder never gets to
  // readRegularFile(). A failing step leaves its reason in error and falls through to the null at
  // the end.
  if (Status s = ContentRoot(folder).resolve(file, path); !s) {
    error = s.error();
  } else if (Status r = readRegularFile(path, bytes, FontSet::kMaxFontBytes); !r) {
    error = r.error();
  } else {
    return Font::open(library, std::move(bytes), error);
  }
  return nullptr;
}

std::string fontFolderFile(const std::filesystem::path& folder, std::string_view file) {
  std::filesystem::path name = folder.filename();
  // A path that ends in a separator has an empty filename: for "data/fonts/" the parent path is
  // "data/fonts", which gives "fonts".
  if (name.empty()) name = folder.parent_path().filename();
  return (name / std::filesystem::path(file)).generic_string();
}

FontSet::FontSet(Log& log) : log_(log) {}
FontSet::~FontSet() = default;

void FontSet::setFolder(std::filesystem::path folder) {
  // Fonts go before the library they came from.
  familyChains_.clear();
  withoutFamily_ = {};
  fontIds_.clear();
  fonts_.clear();
  unknownFamilies_.clear();
  catalogue_ = {};
  library_.reset();
  folder_ = std::move(folder);
  read_ = false;
}

std::string FontSet::shown(std::string_view file) const {
  return fontFolderFile(folder_, file);
}

void FontSet::readCatalogue() {
  // Set before any reading, so a missing or broken fonts.json is not tried again at every chain()
  // call.
  read_ = true;
  // A content folder without fonts is no fault: its texts draw as boxes.
  std::error_code ec;
  if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) return;
  DataFaults faults(shown("fonts.json"));
  nlohmann::json document;
  if (readJsonFile(folder_ / "fonts.json", document, faults)) {
    readFontsFile(document, ContentRoot(folder_), catalogue_, faults);
  }
  for (const DataFault& fault : faults.all()) log_.error(fault.text());
  for (const auto& [name, files] : catalogue_.families) {
    (void)files;
    // Every catalogued family gets an entry here, which is why chain() can dereference its lookup
    // in catalogue_.families without a test.
    familyChains_.emplace(name, FamilyChains{});
  }
}

std::span<const FontSet::Face> FontSet::chain(std::string_view family, bool bold, bool italic) {
  if (!read_) readCatalogue();
  if (!family.empty()) {
    if (auto it = familyChains_.find(family); it != familyChains_.end()) {
      // The span views a vector that build() fills once and then leaves alone, and map nodes do
      // not move, so it stays valid until setFolder().
      return build(it->second, &catalogue_.families.find(family)->second, bold, italic);
    }
    if (unknownFamilies_.size() < kMaxUnknownFamiliesLogged &&
        unknownFamilies_.find(family) == unknownFamilies_.end()) {
      unknownFamilies_.emplace(family);
      log_.warning(shown("fonts.json") + ": has no family \"" + std::string(family) +
                   "\"; texts in it are drawn in the default family");
    }
  }
  if (auto it = familyChains_.find(catalogue_.defaultFamily); it != familyChains_.end()) {
    return build(it->second, &catalogue_.families.find(catalogue_.defaultFamily)->second, bold,
                 italic);
  }
  return build(withoutFamily_, nullptr, bold, italic);
}

std::vector<FontSet::Face>& FontSet::build(FamilyChains& chains, const FontFamilyFiles* own,
                                           bool bold, bool italic) {
  const int style = styleIndex(bold, italic);
  std::vector<Face>& chain = chains.chains[style];
  if (chains.built[style]) return chain;
  // Marked before filling, so a style that ends up with no face also counts as built.
  chains.built[style] = true;
  if (own != nullptr) addFamily(*own, bold, italic, chain);
  for (const std::string& name : catalogue_.fallback) {
    addFamily(catalogue_.families.find(name)->second, bold, italic, chain);
  }
  return chain;
}

// Adds at most one face, from the first choice whose file loads. Bold italic text in a family with
// only regular and bold files skips the unnamed boldItalic, takes bold, and gets syntheticItalic
// unless the font itself says it is italic.
bool FontSet::addFamily(const FontFamilyFiles& files, bool bold, bool italic,
                        std::vector<Face>& chain) {
  // The faces that could draw the style, best first: what the family lacks is synthesised.
  struct Choice {
    const std::string* file;
    bool isBold;
    bool isItalic;
  };
  std::array<Choice, 4> choices{};
  std::size_t count = 0;
  if (bold && italic) choices[count++] = {&files.boldItalic, true, true};
  if (bold) choices[count++] = {&files.bold, true, false};
  if (italic) choices[count++] = {&files.italic, false, true};
  choices[count++] = {&files.regular, false, false};
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t id = 0;
    if (choices[i].file->empty() || !load(*choices[i].file, id)) continue;
    const Font& f = font(id);
    Face face{id, bold && !(choices[i].isBold || f.isBold()),
              italic && !(choices[i].isItalic || f.isItalic())};
    // A fallback may be the family itself or share its file; the same font with the same synthesis
    // would only be tried twice for a character.
    const bool known = std::any_of(chain.begin(), chain.end(), [&face](const Face& other) {
      return other.font == face.font && other.syntheticBold == face.syntheticBold &&
             other.syntheticItalic == face.syntheticItalic;
    });
    if (!known) chain.push_back(face);
    return true;
  }
  return false;
}

bool FontSet::load(const std::string& file, std::uint16_t& id) {
  // A file that failed before has an id too, with a null font, so this answers false without
  // logging again. font() may be called only with ids that load() accepted.
  if (auto it = fontIds_.find(file); it != fontIds_.end()) {
    id = it->second;
    return fonts_[id].font != nullptr;
  }
  if (fonts_.size() >= kMaxFonts) return false;
  id = static_cast<std::uint16_t>(fonts_.size());
  fontIds_.emplace(file, id);
  FontRecord& record = fonts_.emplace_back();
  record.file = file;
  if (!library_) library_ = std::make_unique<FontLibrary>();
  std::string error;
  record.font = openFontFile(*library_, folder_, file, error);
  if (record.font == nullptr) {
    log_.error(shown(file) + ": " + error + "; texts are drawn without it");
    return false;
  }
  return true;
}

}  // namespace platform::detail

// FontSet: the fonts of one fonts folder as layout asks for them. fonts.json is read on first
// use; a font file is read (at most kMaxFontBytes) and opened once, when a chain first needs
// it; a chain is the list of faces tried, in order, for each character of a family's text in
// one style. Whatever cannot be read is logged once with its file and left out of every
// chain. Owned by the text system; main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/detail/Font.h"
#include "platform/text/detail/FontsFile.h"

namespace platform {
class Log;
}

namespace platform::detail {

// The font in `file` of `folder`: refused if the name leads out of the folder, read up to
// FontSet::kMaxFontBytes and opened; null with `error` saying why not.
std::unique_ptr<Font> openFontFile(FontLibrary& library, const std::filesystem::path& folder,
                                   const std::string& file, std::string& error);
// How logs and faults name a file of a fonts folder: "fonts/fonts.json".
std::string fontFolderFile(const std::filesystem::path& folder, std::string_view file);

class FontSet {
 public:
  static constexpr std::size_t kMaxFontBytes = std::size_t{32} << 20;

  // One face of a chain: the font, and what the style asks that the face is not.
  struct Face {
    std::uint16_t font = 0;
    bool syntheticBold = false;
    bool syntheticItalic = false;
  };

  explicit FontSet(Log& log);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Forgets every font; the folder's are read when next asked for. An empty path: no fonts.
  void setFolder(std::filesystem::path folder);

  // The faces for `family` (empty, or a family fonts.json does not name: the default one) in a
  // style: the family's own face, then the fallback families' faces. Empty without fonts.
  std::span<const Face> chain(std::string_view family, bool bold, bool italic);
  Font& font(std::uint16_t id) { return *fonts_[id].font; }

 private:
  struct FontRecord {
    std::string file;
    std::unique_ptr<Font> font;  // null until loaded, and when it cannot be
  };
  struct FamilyChains {
    std::array<std::vector<Face>, 4> chains;  // by style: normal, bold, italic, bold italic
    std::array<bool, 4> built{};
  };

  void readCatalogue();
  std::vector<Face>& build(FamilyChains& chains, const FontFamilyFiles* own, bool bold,
                           bool italic);
  bool addFamily(const FontFamilyFiles& files, bool bold, bool italic, std::vector<Face>& chain);
  // The id of the loaded font in `file`; false when it cannot be used.
  bool load(const std::string& file, std::uint16_t& id);
  std::string shown(std::string_view file) const;  // "fonts/<file>", as logs name it

  Log& log_;
  std::unique_ptr<FontLibrary> library_;  // before the fonts, which go first
  std::filesystem::path folder_;
  bool read_ = false;
  FontsFile catalogue_;
  std::map<std::string, FamilyChains, std::less<>> familyChains_;
  FamilyChains withoutFamily_;  // when fonts.json names no default family
  std::vector<FontRecord> fonts_;
  std::map<std::string, std::uint16_t, std::less<>> fontIds_;
  std::set<std::string, std::less<>> unknownFamilies_;  // logged already
};

}  // namespace platform::detail

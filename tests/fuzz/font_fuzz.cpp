// Feeds one font file to the text system: it is written into a fonts folder of its own as the
// one family's regular face, opened there as a run opens it, and a short text of Latin,
// ligatures, shaped Arabic, bold, italic, sizes and a character no font has is laid out with
// it, wrapped and truncated.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/text/TextSystem.h"

namespace {

// A fonts folder of the process's own, removed when it ends.
struct FontFolder {
  FontFolder()
      : root(std::filesystem::temp_directory_path() /
             ("kitab-font-fuzz-" + std::to_string(::getpid()))),
        fonts(root / "fonts") {
    std::filesystem::create_directories(fonts);
    std::ofstream(fonts / "fonts.json")
        << R"({"default": "F", "fallback": ["F"], "families": {"F": {"regular": "f.ttf"}}})";
  }
  ~FontFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  std::filesystem::path fonts;
};

void checkLayout(const platform::TextLayout& out) {
  if (out.glyphs.size() > platform::kMaxLaidOutGlyphs) std::abort();
  for (const platform::GlyphQuad& q : out.glyphs) {
    if (!std::isfinite(q.rect.min.x) || !std::isfinite(q.rect.max.y) ||
        q.rect.max.x < q.rect.min.x || q.rect.max.y < q.rect.min.y || q.uv.min.x < 0.0f ||
        q.uv.max.x > 1.0f || q.uv.min.y < 0.0f || q.uv.max.y > 1.0f) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FontFolder place;
  const std::filesystem::path& folder = place.fonts;
  std::ofstream(folder / "f.ttf", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  platform::Log log;
  platform::TextSystem text(log);
  text.setFontFolder(folder);
  platform::TextSettings settings;
  settings.text = "Leçon fi fl AV Te ﺎﺒﺣﺮﻣ <b>gras</b> <i>penché</i>\n<size=90>Lune</size> 中";
  settings.fontSize = 23;
  settings.size = {160.0f, 60.0f};
  settings.alignment = platform::TextAlignment::MiddleCenter;
  platform::TextLayout out;
  text.layOut(settings, out);
  checkLayout(out);
  settings.fontSize = 7;
  settings.style = platform::FontStyle::BoldAndItalic;
  settings.horizontalOverflow = platform::HorizontalWrapMode::Overflow;
  text.layOut(settings, out);
  checkLayout(out);
  text.applyAtlas();
  return 0;
}

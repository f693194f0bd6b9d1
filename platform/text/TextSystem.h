// TextSystem: the engine's text service. It reads the fonts of the content's fonts folder
// (fonts.json names the families, their bold faces and the fallback chain), shapes text with
// HarfBuzz and rasterises glyphs with FreeType into one glyph atlas, a Texture2D every label
// draws from (white where there is ink, the coverage in alpha; a block of white texels for
// plain quads). Layout is the same with and without a GPU. Owned by the engine (installText);
// main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/render/Texture2D.h"
#include "platform/text/TextLayout.h"

namespace platform {

class Log;

class TextSystem {
 public:
  explicit TextSystem(Log& log);
  ~TextSystem();
  TextSystem(const TextSystem&) = delete;
  TextSystem& operator=(const TextSystem&) = delete;

  // Where fonts.json and the font files are; fonts are read on first use. Without a folder,
  // or where no font can be read, every character draws as a placeholder box.
  void setFontFolder(std::filesystem::path folder);

  // Lays the settings out into `out`, reusing its storage.
  void layOut(const TextSettings& settings, TextLayout& out);

  Texture2D& atlas();
  // Moves on whenever the atlas was cleared to make room: layouts of an older generation
  // point at glyphs that are gone and must be made again.
  std::uint64_t atlasGeneration() const;
  // Hands glyphs added since the last call to the device (Texture2D::apply); once a frame,
  // before drawing.
  void applyAtlas();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

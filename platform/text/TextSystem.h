// TextSystem: the engine's text service. It reads the fonts of the content's fonts folder,
// shapes text with HarfBuzz and rasterises glyphs with FreeType into one glyph atlas, a
// Texture2D every label draws from (white where there is ink, the coverage in alpha). Layout
// is the same with and without a GPU. Owned by the engine (installText); main thread only.
//
// fonts.json, in the fonts folder, names the families and the files of their faces:
//
//   {"default": "DejaVu Sans",
//    "fallback": ["DejaVu Sans"],
//    "families": {"DejaVu Sans": {"regular": "DejaVuSans.ttf", "bold": "DejaVuSans-Bold.ttf"}}}
//
// - "families": each family has a "regular" face and may have "bold", "italic" and
//   "boldItalic"; a file name is relative to the folder and may not lead out of it. A style
//   the family has no face for is made from the nearest face: bold by emboldening the
//   outlines, italic by slanting them (x moves by 0.2 of y).
// - "default": the family of labels that name none, or one the file does not name.
// - "fallback": the families tried after the label's own, in order (at most 16).
// For each character the label's family is tried first (its bold face for bold text), then
// the fallback families; the first font that has the character draws it, and a character
// none has draws as a hollow box (TextLayout::missingCharacters). Faults in fonts.json are
// logged with the file and JSON path when the fonts are first needed; a font file that cannot
// be read or opened is logged once and left out. Without a fonts folder nothing is logged and
// every character is a box.
//
// Laying out: see TextSettings and TextLayout. Font sizes are clamped to kMinFontSize..
// kMaxFontSize pixels; at most kMaxLaidOutCharacters characters and kMaxLaidOutGlyphs glyphs
// of a text are laid out. A size or line spacing that is not a finite number counts as 0 and 1.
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
  // or where no font can be read, every character draws as a placeholder box. Setting it
  // again forgets the fonts and empties the atlas.
  void setFontFolder(std::filesystem::path folder);

  // Lays the settings out into `out`, reusing its storage: once every glyph it needs is in
  // the atlas, laying out the same text again allocates nothing.
  void layOut(const TextSettings& settings, TextLayout& out);

  // The atlas glyphs are added to now, 1024 pixels a side at first. When full it is replaced
  // by one of twice the side holding the same glyphs (up to 4096), then by an empty one: take
  // it, or TextLayout::atlas, when making a command. A replaced atlas stays alive through the
  // next applyAtlas() and is let go at the one after, once the frame that used it is drawn.
  Texture2D& atlas();
  // Moves on whenever the atlas was replaced: layouts of an older generation point at places
  // in an atlas that is no longer the one glyphs are added to, and must be made again.
  std::uint64_t atlasGeneration() const;
  // Hands glyphs added since the last call to the device (Texture2D::apply); once a frame,
  // before drawing.
  void applyAtlas();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

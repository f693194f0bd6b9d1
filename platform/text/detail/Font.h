// Font: one font file opened from memory, with FreeType for rasterising and HarfBuzz for
// shaping over the same bytes, which it owns. FontLibrary is the FreeType instance its fonts
// come from and must outlive them. Both are made and owned by the text system's font set;
// main thread only. Neither library's headers appear here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hb_font_t;

namespace platform::detail {

// Lengths in 26.6 fixed point (1/64 pixel), as FreeType and HarfBuzz give them.
using Fixed26 = std::int64_t;
inline constexpr Fixed26 kFixedOne = 64;

// A font's vertical measures at one size. `descent` is positive below the baseline;
// `height` is the distance from one baseline to the next.
struct LineMetrics {
  Fixed26 ascent = 0;
  Fixed26 descent = 0;
  Fixed26 height = 0;
};

// Coverage (0..255) of one rasterised glyph, rows from the top. `left` and `top` place it:
// its top-left pixel lies `left` pixels right of the pen and `top` rows above the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> coverage;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool ready() const { return library_ != nullptr; }
  void* handle() const { return library_; }

 private:
  void* library_ = nullptr;  // FT_Library
};

class Font {
 public:
  // Rasterised glyphs wider or taller than this many pixels are not drawn: a damaged font
  // can describe outlines of any size, and no shipped glyph comes near it at 512 pixels.
  static constexpr int kMaxGlyphSide = 2048;
  // The slant of synthetic italics: x moves by this much of y.
  static constexpr double kItalicShear = 0.2;

  // The font in `bytes`, or null with `error` saying why it cannot be used ("is not a font
  // file FreeType can read", "has no Unicode character map", ...).
  static std::unique_ptr<Font> open(FontLibrary& library, std::string bytes, std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The glyph the font maps `codePoint` to; 0 when it has none.
  std::uint32_t glyphIndex(std::uint32_t codePoint) const;
  // What the face says of itself.
  bool isBold() const;
  bool isItalic() const;
  // Bounded to a few em whatever the font claims, so a damaged font cannot push lines apart
  // without limit.
  LineMetrics lineMetrics(int pixelSize) const;
  // How much synthetic bold widens outlines and advances at a size.
  static Fixed26 emboldenStrength(int pixelSize);

  // Rasterises `glyph` at `pixelSize` (plain anti-aliased coverage), emboldened and slanted
  // when asked. False when the glyph cannot be drawn (an error in the font, no outline, or
  // larger than kMaxGlyphSide); an empty bitmap (a space) is true.
  bool rasterize(std::uint32_t glyph, int pixelSize, bool bold, bool italic, GlyphBitmap& out);

  // For the shaper: HarfBuzz's view of the font.
  hb_font_t* shapingFont() const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::detail

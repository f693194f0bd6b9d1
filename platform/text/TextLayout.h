// Text layout: what a label asks for (TextSettings), what it gets (TextLayout: glyph quads in
// label space, into the text system's atlas) and a per-label cache that lays a label out
// again only when something it depends on changed. Values owned by their label; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/render/RenderCommands.h"

namespace platform {

class TextSystem;

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };
// Past the rectangle's sides: words wrap to the next line, or the line runs on.
enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
// Past its bottom: lines that do not fit whole are left out, or drawn anyway.
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };

struct TextSettings {
  std::string_view text;  // UTF-8, shown in the stored order
  std::string_view font;  // a family of the fonts folder; empty: the default family
  int fontSize = 14;      // pixels
  FontStyle style = FontStyle::Normal;
  TextAlignment alignment = TextAlignment::UpperLeft;
  float lineSpacing = 1.0f;  // times the font's line height
  bool richText = true;      // <b> <i> <color=#rrggbb> <size=n> are tags, not text
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  Vec2 size{0.0f};  // the label's rectangle, in label units (pixels on the overlay)
};

struct TextLayout {
  std::vector<GlyphQuad> glyphs;  // label space, from the rectangle's bottom-left corner
  Rect bounds;                    // around every glyph; empty when there is none
  int lineCount = 0;
  bool missingCharacters = false;  // some character no font has drew as a placeholder box
  std::uint64_t atlasGeneration = 0;
};

// One label's layout, kept until its settings or the atlas change. Copies what it compares.
class TextLayoutCache {
 public:
  const TextLayout& get(TextSystem& text, const TextSettings& settings);
  // Times get() laid the text out again (for tests and benchmarks).
  std::uint64_t layouts() const { return layouts_; }

 private:
  bool matches(const TextSettings& settings, std::uint64_t generation) const;

  std::string text_;
  std::string font_;
  TextSettings settings_;  // its views point at text_ and font_
  bool valid_ = false;
  TextLayout layout_;
  std::uint64_t layouts_ = 0;
};

}  // namespace platform

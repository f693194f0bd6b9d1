// Text layout: what a label asks for (TextSettings), what it gets (TextLayout: glyph quads in
// label space, into the text system's atlas) and a per-label cache that lays a label out
// again only when something it depends on changed. Values owned by their label; main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/math/Math.h"
#include "platform/core/math/Rect.h"
#include "platform/render/RenderCommands.h"
#include "platform/render/Texture2D.h"

namespace platform {

class TextSystem;

enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };
// Past the rectangle's sides: words wrap to the next line, or the line runs on.
enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
// Past its bottom: lines that do not fit whole are left out, or drawn anyway.
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };

// Font sizes (a label's and <size=n>) are clamped to this range of pixels.
inline constexpr int kMinFontSize = 1;
inline constexpr int kMaxFontSize = 512;
// What one layout takes at most: characters past the first kMaxLaidOutCharacters of a text
// (tags aside) are left out, as are glyphs past kMaxLaidOutGlyphs.
inline constexpr std::size_t kMaxLaidOutCharacters = 65536;
inline constexpr std::size_t kMaxLaidOutGlyphs = 65536;

// Lines break at "\n" and, with Wrap, before a word that would pass the rectangle's width
// (a word longer than the width breaks between characters). Line height is the font's (the
// largest of a line's fonts and sizes) times lineSpacing. With Truncate, lines whose bottom
// would fall below the rectangle are left out, but the first line always stays, so a label a
// little too short still shows its text. The alignment places the block of lines in the
// rectangle and each line on its own.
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

// Glyph quads are in label space: pixels of the label from its rectangle's bottom-left
// corner, y up, each on whole pixels. A glyph in a <color> span has ownColor set and carries
// the tag's colour exactly as written (its alpha from #rrggbbaa, else 1); layout multiplies
// nothing into it. The label's colour does not tint it, but its alpha is still to be
// multiplied by the label's alpha times its group's opacity, by whoever puts it in a draw
// command (GlyphQuad::color is drawn as it stands). Other glyphs are white with ownColor
// false and take the run's colour.
struct TextLayout {
  std::vector<GlyphQuad> glyphs;
  Rect bounds;                     // around every glyph; empty when there is none
  int lineCount = 0;               // lines laid out (after truncation); 0 for an empty text
  bool missingCharacters = false;  // some character no font has drew as a placeholder box
  std::uint64_t atlasGeneration = 0;
  Ref<Texture2D> atlas;  // what the uvs are over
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

// GlyphRuns: turns a label's rich-text spans into laid glyphs, in the stored order. Each
// character is drawn by the first face of its chain that has it, or as a placeholder box
// where none has; a run of characters of one face and size is shaped at once; a glyph is
// rasterised into the atlas the first time it is met. Newlines become line ends, tabs spaces,
// other control characters nothing. Owned by the text system, with buffers it reuses from
// layout to layout; main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text/RichText.h"
#include "platform/text/detail/FontSet.h"
#include "platform/text/detail/GlyphAtlas.h"
#include "platform/text/detail/LaidGlyph.h"
#include "platform/text/detail/Shaper.h"

namespace platform::detail {

class GlyphRuns {
 public:
  struct Style {
    std::string_view family;
    bool bold = false;
    bool italic = false;
    int pixelSize = 14;  // within kMinFontSize..kMaxFontSize
  };

  GlyphRuns(FontSet& fonts, Shaper& shaper, GlyphAtlas& atlas);

  // The glyphs of `spans` over `base` into `out` (cleared first). `mayClear` lets the atlas
  // start again empty when it is full. True when some character drew as a box.
  bool build(std::span<const RichSpan> spans, const Style& base, bool mayClear,
             std::vector<LaidGlyph>& out);

 private:
  // Where a character goes besides a face of its chain.
  static constexpr std::int16_t kBox = -1;
  static constexpr std::int16_t kLineEnd = -2;

  struct Run {
    std::span<const FontSet::Face> chain;
    int pixelSize = 0;
    LineMetrics metrics;  // of the chain's first face, for boxes and line ends
    std::uint32_t span = 0;
  };

  void decode(std::string_view text, std::size_t& budget);
  void addShaped(const Run& run, std::size_t begin, std::size_t end, std::int16_t face,
                 std::vector<LaidGlyph>& out);
  void addBox(const Run& run, std::vector<LaidGlyph>& out);
  AtlasSlot slotFor(std::uint64_t key, const FontSet::Face* face, std::uint32_t glyph,
                    int pixelSize);

  FontSet& fonts_;
  Shaper& shaper_;
  GlyphAtlas& atlas_;
  bool mayClear_ = true;
  bool missing_ = false;
  std::vector<std::uint32_t> text_;  // the code points of the span at hand
  std::vector<std::int16_t> faces_;  // for each: the index of its face in the chain, or kBox...
  std::vector<ShapedGlyph> shaped_;
  GlyphBitmap bitmap_;
};

}  // namespace platform::detail

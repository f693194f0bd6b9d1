/*
 * Turns styled spans into a flat list of laid glyphs, each with its advance, line metrics and
 * place in the atlas. build() takes the spans in turn: decode() fills text_, faces_ records which
 * face draws each character, and stretches of one face go to addShaped() while the rest become
 * boxes, spaces or newlines. slotFor() rasterises what the atlas lacks. Doing so may clear the
 * atlas and make slots already in out stale, which shows in the atlas's generation.
 */
#include "platform/text/detail/GlyphRuns.h"

#include <algorithm>

#include "platform/text/TextLayout.h"
#include "platform/text/detail/PlaceholderBox.h"
#include "platform/text/detail/Utf8.h"

namespace platform::detail {

namespace {

// No real font gets this id, because FontSet::load() stops at 0xFFFE fonts.
constexpr std::uint16_t kBoxFont = 0xFFFF;

// (font, glyph, pixel size, synthetic bold, synthetic italic) in one word: 16, 32, 10 and 2
// bits.
std::uint64_t glyphKey(std::uint16_t font, std::uint32_t glyph, int pixelSize, bool bold,
                       bool italic) {
  // From the low end: italic is bit 0, bold bit 1, the size bits 2 to 11, the glyph starts at bit
  // 12 and the font at bit 44. Size 16 in bold gives (16 << 2) | 2 = 66 in the low 12 bits. Sizes
  // must stay below 1024, or two of them would share a key.
  return (std::uint64_t{font} << 44) | (std::uint64_t{glyph} << 12) |
         (static_cast<std::uint64_t>(pixelSize & 0x3FF) << 2) | (bold ? 2u : 0u) |
         (italic ? 1u : 0u);
}

bool isDropped(std::uint32_t c) {
  return (c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0);
}

}  // namespace

GlyphRuns::GlyphRuns(FontSet& fonts, Shaper& shaper, GlyphAtlas& atlas)
    : fonts_(fonts), shaper_(shaper), atlas_(atlas) {}

bool GlyphRuns::build(std::span<const RichSpan> spans, const Style& base, bool mayClear,
                      std::vector<LaidGlyph>& out) {
  out.clear();
  mayClear_ = mayClear;
  missing_ = false;
  // One budget serves all spans and counts the characters kept, so dropped control characters cost
  // nothing.
  std::size_t budget = kMaxLaidOutCharacters;
  for (std::size_t s = 0; s < spans.size() && budget > 0; ++s) {
    const RichSpan& span = spans[s];
    Run run;
    run.pixelSize = std::clamp(span.size.value_or(base.pixelSize), kMinFontSize, kMaxFontSize);
    run.chain = fonts_.chain(base.family, base.bold || span.bold, base.italic || span.italic);
    // The chain's first face sets the line metrics of boxes, newlines and spaces no font has;
    // shaped glyphs carry those of the face that draws them.
    run.metrics = run.chain.empty()
                      ? placeholderLineMetrics(run.pixelSize)
                      : fonts_.font(run.chain.front().font).lineMetrics(run.pixelSize);
    run.span = static_cast<std::uint32_t>(s);
    decode(span.text, budget);
    // Which face draws each character: the first of the chain that has it.
    faces_.resize(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
      // A newline is never looked up in a font. Both markers must be negative, since the loop
      // below takes values from 0 up as places in the chain.
      std::int16_t face = text_[i] == '\n' ? kLineEnd : kBox;
      for (std::size_t f = 0; face == kBox && f < run.chain.size(); ++f) {
        if (fonts_.font(run.chain[f].font).glyphIndex(text_[i]) != 0) {
          face = static_cast<std::int16_t>(f);
        }
      }
      faces_[i] = face;
    }
    for (std::size_t i = 0; i < text_.size() && out.size() < kMaxLaidOutGlyphs;) {
      // If face 0 has a, b and d but only face 1 has c, "abcd" is shaped as "ab", "c" and "d", so
      // no ligature or kerning crosses a change of face.
      std::size_t end = i + 1;
      if (faces_[i] >= 0) {
        while (end < text_.size() && faces_[end] == faces_[i]) ++end;
        addShaped(run, i, end, faces_[i], out);
      } else if (faces_[i] == kBox && text_[i] == ' ') {
        // A space no font has is still a space: room, and a place to wrap.
        LaidGlyph space;
        space.kind = GlyphKind::Space;
        space.advance = placeholderSpaceAdvance(run.pixelSize);
        space.metrics = run.metrics;
        space.span = run.span;
        out.push_back(space);
      } else if (faces_[i] == kBox) {
        missing_ = true;
        addBox(run, out);
      } else {
        LaidGlyph line;
        line.kind = GlyphKind::Newline;
        line.metrics = run.metrics;
        line.span = run.span;
        out.push_back(line);
      }
      i = end;
    }
  }
  return missing_;
}

void GlyphRuns::decode(std::string_view text, std::size_t& budget) {
  text_.clear();
  for (std::size_t at = 0; at < text.size() && budget > 0;) {
    std::uint32_t c = decodeUtf8(text, at);
    // Done before isDropped(), which would otherwise remove the tab as a control character.
    if (c == '\t') c = ' ';
    if (isDropped(c)) continue;
    text_.push_back(c);
    --budget;
  }
}

void GlyphRuns::addShaped(const Run& run, std::size_t begin, std::size_t end, std::int16_t face,
                          std::vector<LaidGlyph>& out) {
  const FontSet::Face& chosen = run.chain[static_cast<std::size_t>(face)];
  Font& font = fonts_.font(chosen.font);
  const std::span<const std::uint32_t> text(text_.data() + begin, end - begin);
  shaper_.shape(font, text, run.pixelSize, shaped_);
  const LineMetrics metrics = font.lineMetrics(run.pixelSize);
  const Fixed26 extra = chosen.syntheticBold ? Font::emboldenStrength(run.pixelSize) : 0;
  for (const ShapedGlyph& g : shaped_) {
    // Shaping can give more glyphs than characters, so the limit is tested here as well as in
    // build().
    if (out.size() >= kMaxLaidOutGlyphs) return;
    if (g.glyph == 0) {
      missing_ = true;
      addBox(run, out);
      continue;
    }
    LaidGlyph laid;
    laid.advance = g.advance + extra;
    laid.offsetX = g.offsetX;
    laid.offsetY = g.offsetY;
    laid.metrics = metrics;
    laid.span = run.span;
    // The cluster is taken as an index into this run's text, not into text_. A run holds at least
    // one character, so size() - 1 cannot wrap.
    const std::size_t first = std::min<std::size_t>(g.cluster, text.size() - 1);
    laid.kind = text[first] == ' ' ? GlyphKind::Space : GlyphKind::Ink;
    laid.slot = slotFor(
        glyphKey(chosen.font, g.glyph, run.pixelSize, chosen.syntheticBold, chosen.syntheticItalic),
        &chosen, g.glyph, run.pixelSize);
    out.push_back(laid);
  }
}

void GlyphRuns::addBox(const Run& run, std::vector<LaidGlyph>& out) {
  LaidGlyph laid;
  laid.advance = placeholderAdvance(run.pixelSize);
  laid.metrics = run.metrics;
  laid.span = run.span;
  // Font and style are left out of the key, so each pixel size has one box that all texts share.
  laid.slot =
      slotFor(glyphKey(kBoxFont, 0, run.pixelSize, false, false), nullptr, 0, run.pixelSize);
  out.push_back(laid);
}

// Returns a copy, because a later add() may clear the atlas and destroy the slot. A null face asks
// for the placeholder box.
AtlasSlot GlyphRuns::slotFor(std::uint64_t key, const FontSet::Face* face, std::uint32_t glyph,
                             int pixelSize) {
  if (const AtlasSlot* known = atlas_.find(key)) return *known;
  if (face == nullptr) {
    drawPlaceholderBox(pixelSize, bitmap_);
  } else if (!fonts_.font(face->font)
                  .rasterize(glyph, pixelSize, face->syntheticBold, face->syntheticItalic,
                             bitmap_)) {
    // Kept as nothing to draw, so a glyph the font cannot draw is not tried every layout.
    bitmap_.width = bitmap_.height = 0;
  }
  const AtlasSlot* placed = atlas_.add(key, bitmap_, mayClear_);
  // Without room the glyph still takes its advance but draws nothing in this layout.
  return placed != nullptr ? *placed : AtlasSlot{};
}

}  // namespace platform::detail

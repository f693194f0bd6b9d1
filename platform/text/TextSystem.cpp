#include "platform/text/TextSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/text/RichText.h"
#include "platform/text/detail/FontSet.h"
#include "platform/text/detail/GlyphAtlas.h"
#include "platform/text/detail/GlyphRuns.h"
#include "platform/text/detail/LineBreaking.h"
#include "platform/text/detail/LinePlacement.h"
#include "platform/text/detail/Shaper.h"

namespace platform {

namespace {

// Past a million pixels a rectangle is as good as endless, and the widths stay exact in 26.6.
constexpr float kMaxLabelSide = 1.0e6f;
constexpr float kMaxLineSpacing = 100.0f;

float usableSide(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, kMaxLabelSide) : 0.0f;
}

}  // namespace

struct TextSystem::Impl {
  explicit Impl(Log& log) : fonts(log), runs(fonts, shaper, atlas) {}

  detail::FontSet fonts;
  detail::Shaper shaper;
  detail::GlyphAtlas atlas;
  detail::GlyphRuns runs;
  // Reused from layout to layout.
  std::vector<RichSpan> spans;
  std::vector<detail::LaidGlyph> glyphs;
  std::vector<detail::TextLine> lines;
};

TextSystem::TextSystem(Log& log) : impl_(std::make_unique<Impl>(log)) {}
TextSystem::~TextSystem() = default;

void TextSystem::setFontFolder(std::filesystem::path folder) {
  impl_->fonts.setFolder(std::move(folder));
  // Font ids in the atlas's keys belonged to the old fonts.
  if (impl_->atlas.glyphCount() > 0) impl_->atlas.clear();
}

void TextSystem::layOut(const TextSettings& settings, TextLayout& out) {
  Impl& m = *impl_;
  out.missingCharacters = false;
  parseRichText(settings.text, settings.richText, m.spans);
  const bool bold = settings.style == FontStyle::Bold || settings.style == FontStyle::BoldAndItalic;
  const bool italic =
      settings.style == FontStyle::Italic || settings.style == FontStyle::BoldAndItalic;
  const detail::GlyphRuns::Style base{settings.font, bold, italic,
                                      std::clamp(settings.fontSize, kMinFontSize, kMaxFontSize)};
  const std::uint64_t clears = m.atlas.clears();
  out.missingCharacters = m.runs.build(m.spans, base, true, m.glyphs);
  if (m.atlas.clears() != clears) {
    // The atlas started again while this text was being laid: its first glyphs went with the
    // old one. Once more, into the new atlas, which is not emptied again for it.
    out.missingCharacters = m.runs.build(m.spans, base, false, m.glyphs);
  }
  const Vec2 size{usableSide(settings.size.x), usableSide(settings.size.y)};
  std::optional<detail::Fixed26> width;
  if (settings.horizontalOverflow == HorizontalWrapMode::Wrap) {
    width = static_cast<detail::Fixed26>(std::floor(size.x * 64.0f));
  }
  detail::breakLines(m.glyphs, width, m.lines);
  detail::Placement placement;
  placement.size = size;
  placement.alignment = settings.alignment;
  placement.lineSpacing = std::isfinite(settings.lineSpacing)
                              ? std::clamp(settings.lineSpacing, -kMaxLineSpacing, kMaxLineSpacing)
                              : 1.0f;
  placement.truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;
  detail::placeLines(m.glyphs, m.lines, m.spans, placement, m.atlas.side(), out);
  out.atlasGeneration = m.atlas.generation();
  out.atlas = Ref<Texture2D>(m.atlas.texture());
}

Texture2D& TextSystem::atlas() {
  return impl_->atlas.texture();
}
std::uint64_t TextSystem::atlasGeneration() const {
  return impl_->atlas.generation();
}

void TextSystem::applyAtlas() {
  impl_->atlas.apply();
}

}  // namespace platform

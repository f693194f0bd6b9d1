/*
 * Lays lines out in pixels with y growing upward from the rectangle's bottom. The number of lines
 * kept is settled first, because the block's height, and from it the top for middle and lower
 * alignment, depends on it. Baselines then walk down from that top while a 26.6 pen moves along
 * each line. Baseline and pen keep their fractions and are rounded only for output, so rounding
 * errors do not add up.
 */
#include "platform/text/detail/LinePlacement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform::detail {

namespace {

float pixels(Fixed26 v) {
  return static_cast<float>(v) / static_cast<float>(kFixedOne);
}
// To the nearest whole pixel, halves up.
Fixed26 wholePixels(Fixed26 v) {
  // The shift floors negative values too: 96 (1.5 pixels) gives 2 and -96 gives -1. It has to
  // match kFixedOne.
  return (v + kFixedOne / 2) >> 6;
}
float roundedPixels(double v) {
  return static_cast<float>(std::floor(v + 0.5));
}

// From the first line's top to the bottom of line `last`.
double blockHeight(std::span<const TextLine> lines, std::size_t last, double spacing) {
  // With ascent 10, descent 3, height 15 and spacing 1, two lines take 10 + 15 + 3 = 28. The first
  // line's own height is not used.
  double h = pixels(lines[0].metrics.ascent);
  for (std::size_t i = 1; i <= last; ++i) h += spacing * pixels(lines[i].metrics.height);
  return h + pixels(lines[last].metrics.descent);
}

}  // namespace

void placeLines(std::span<const LaidGlyph> glyphs, std::span<const TextLine> lines,
                std::span<const RichSpan> spans, const Placement& placement, int atlasSide,
                TextLayout& out) {
  out.glyphs.clear();
  out.bounds = {};
  out.lineCount = 0;
  if (lines.empty()) return;
  const double spacing = placement.lineSpacing;
  std::size_t kept = lines.size();
  // Index `kept` is the next line to try, so the loop measures the block as if that line were in
  // it and stops at the first that does not fit.
  if (placement.truncate) {
    kept = 1;
    // A thousandth of a pixel for rounding in the measures.
    while (kept < lines.size() &&
           blockHeight(lines, kept, spacing) <= static_cast<double>(placement.size.y) + 1e-3) {
      ++kept;
    }
  }
  out.lineCount = static_cast<int>(kept);
  // Relies on the alignment values running row by row from 0: 5 gives row 1 and column 2, the
  // middle right.
  const auto align = static_cast<int>(placement.alignment);
  const int column = align % 3;  // left, centre, right
  const int row = align / 3;     // upper, middle, lower
  const double height = blockHeight(lines, kept - 1, spacing);
  const double rectHeight = placement.size.y;
  // In a rectangle 100 high, a block of 40 has its top at 100, 70 or 40.
  const double top = row == 0 ? rectHeight : row == 1 ? (rectHeight + height) / 2.0 : height;
  const float side = static_cast<float>(atlasSide);
  bool any = false;
  double baseline = top - pixels(lines[0].metrics.ascent);
  for (std::size_t l = 0; l < kept; ++l) {
    const TextLine& line = lines[l];
    if (l > 0) baseline -= spacing * pixels(line.metrics.height);
    const float y0 = roundedPixels(baseline);
    // Negative for a line wider than the rectangle: centred it hangs out on both sides,
    // right-aligned on the left.
    const double free = static_cast<double>(placement.size.x) - pixels(line.width);
    const float x0 = column == 0 ? 0.0f : roundedPixels(column == 1 ? free / 2.0 : free);
    Fixed26 pen = 0;
    for (std::uint32_t k = line.begin; k < line.end; ++k) {
      const LaidGlyph& g = glyphs[k];
      const AtlasSlot& s = g.slot;
      if (g.kind == GlyphKind::Ink && !s.empty()) {
        GlyphQuad quad;
        const float x = x0 + static_cast<float>(wholePixels(pen + g.offsetX) + s.left);
        // The slot's top is measured up from the baseline, so taking off the height gives the
        // quad's lower edge. A placeholder box has top equal to height and stands on the baseline.
        const float y = y0 + static_cast<float>(wholePixels(g.offsetY) + s.top - s.height);
        quad.rect =
            Rect{{x, y}, {x + static_cast<float>(s.width), y + static_cast<float>(s.height)}};
        quad.uv = Rect{
            {static_cast<float>(s.x) / side, static_cast<float>(s.y) / side},
            {static_cast<float>(s.x + s.width) / side, static_cast<float>(s.y + s.height) / side}};
        if (g.span < spans.size() && spans[g.span].color) {
          quad.color = *spans[g.span].color;
          quad.ownColor = true;
        }
        // The first quad sets the bounds outright; growing them from the empty rectangle would
        // always take in the origin.
        if (!any) {
          out.bounds = quad.rect;
          any = true;
        } else {
          out.bounds.min = glm::min(out.bounds.min, quad.rect.min);
          out.bounds.max = glm::max(out.bounds.max, quad.rect.max);
        }
        out.glyphs.push_back(quad);
      }
      pen += g.advance;
    }
  }
}

}  // namespace platform::detail

/*
 * Wraps greedily, one scan per line: advances add up until a newline, an overrun or the end of the
 * glyphs, and that settles both where the line ends and where the next one starts. What lies
 * between the two is the newline or the spaces at a wrap. Width and measures are summed afterwards
 * over the chosen range, since the scan may have run past it.
 */
#include "platform/text/detail/LineBreaking.h"

#include <algorithm>
#include <cstddef>

namespace platform::detail {

namespace {

void widen(LineMetrics& into, const LineMetrics& m) {
  into.ascent = std::max(into.ascent, m.ascent);
  into.descent = std::max(into.descent, m.descent);
  into.height = std::max(into.height, m.height);
}

}  // namespace

void breakLines(std::span<const LaidGlyph> glyphs, std::optional<Fixed26> maxWidth,
                std::vector<TextLine>& lines) {
  lines.clear();
  const std::size_t n = glyphs.size();
  std::size_t start = 0;
  while (start < n) {
    Fixed26 pen = 0;
    bool previousSpace = false;
    std::size_t spacesFrom = 0;
    std::size_t breakAt = 0;  // the spaces before the last word that could start a line
    std::size_t breakTo = 0;  // that word; 0 while there is none
    std::size_t end = n;
    std::size_t next = n;
    std::size_t i = start;
    bool hard = false;
    for (; i < n; ++i) {
      const LaidGlyph& g = glyphs[i];
      if (g.kind == GlyphKind::Newline) {
        end = i;
        next = i + 1;
        hard = true;
        break;
      }
      if (g.kind == GlyphKind::Space) {
        if (!previousSpace) spacesFrom = i;
        previousSpace = true;
        pen += g.advance;
        continue;
      }
      // Spaces that open a line offer no break, as nothing would stand before it. In "a bc" the b
      // sets breakAt 1 and breakTo 2, so an overrun at c ends the line after a and restarts at b.
      if (previousSpace && spacesFrom > start) {
        breakAt = spacesFrom;
        breakTo = i;
      }
      previousSpace = false;
      // The first glyph stays however wide it is; otherwise next could equal start and the loop
      // would never end.
      if (maxWidth && i > start && pen + g.advance > *maxWidth) {
        if (breakTo != 0) {
          end = breakAt;
          next = breakTo;
        } else {
          end = next = i;
        }
        break;
      }
      pen += g.advance;
    }
    TextLine line;
    line.begin = static_cast<std::uint32_t>(start);
    // Taken before the trailing spaces are trimmed and with the newline counted, so an empty line
    // still has a height.
    for (std::size_t k = start; k < (hard ? end + 1 : end); ++k)
      widen(line.metrics, glyphs[k].metrics);
    while (end > start && glyphs[end - 1].kind == GlyphKind::Space) --end;
    line.end = static_cast<std::uint32_t>(end);
    for (std::size_t k = start; k < end; ++k) line.width += glyphs[k].advance;
    lines.push_back(line);
    // Start is about to become n, so the loop would not reach the empty line after a final
    // newline.
    if (hard && next == n) {
      TextLine last;
      last.begin = last.end = static_cast<std::uint32_t>(n);
      last.metrics = glyphs[n - 1].metrics;
      lines.push_back(last);
    }
    start = next;
  }
}

}  // namespace platform::detail

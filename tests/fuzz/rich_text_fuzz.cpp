// Feeds one label text to rich-text parsing and layout with the shipped fonts. The first two
// bytes are not text: they pick the font size, the alignment, the wrapping and the
// truncation; the rest is the label's text, tags and all.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/text/RichText.h"
#include "platform/text/TextSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view label(reinterpret_cast<const char*>(data + 2), size - 2);
  std::vector<platform::RichSpan> spans;
  platform::parseRichText(label, true, spans);
  const char* end = label.data() + label.size();
  const char* previous = label.data();
  for (const platform::RichSpan& s : spans) {
    // Spans are pieces of the text, in order, never empty.
    if (s.text.empty() || s.text.data() < previous || s.text.data() + s.text.size() > end) {
      std::abort();
    }
    previous = s.text.data() + s.text.size();
  }
  // One system for every input, as a run keeps one: its atlas fills, grows and starts again.
  static platform::Log log;
  static platform::TextSystem text(log);
  static const bool folderSet = [] {
    text.setFontFolder(KITAB_FUZZ_CONTENT_DIR "/fonts");
    return true;
  }();
  (void)folderSet;
  platform::TextSettings settings;
  settings.text = label;
  settings.fontSize = 1 + data[0] * 2;
  settings.alignment = static_cast<platform::TextAlignment>(data[1] % 9);
  settings.horizontalOverflow = (data[1] / 9) % 2 == 0 ? platform::HorizontalWrapMode::Wrap
                                                       : platform::HorizontalWrapMode::Overflow;
  settings.verticalOverflow = (data[1] / 18) % 2 == 0 ? platform::VerticalWrapMode::Truncate
                                                      : platform::VerticalWrapMode::Overflow;
  settings.size = {300.0f, 120.0f};
  platform::TextLayout out;
  text.layOut(settings, out);
  if (out.glyphs.size() > platform::kMaxLaidOutGlyphs || out.atlas.get() != &text.atlas()) {
    std::abort();
  }
  for (const platform::GlyphQuad& q : out.glyphs) {
    if (!std::isfinite(q.rect.min.x) || !std::isfinite(q.rect.min.y) || q.uv.min.x < 0.0f ||
        q.uv.max.x > 1.0f || q.uv.min.y < 0.0f || q.uv.max.y > 1.0f) {
      std::abort();
    }
  }
  text.applyAtlas();
  return 0;
}

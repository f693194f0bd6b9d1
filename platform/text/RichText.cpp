/*
 * Splits marked-up text into styled spans in one pass from left to right. parseRichText() finds
 * each short stretch between '<' and '>' and has readTag() judge it. An accepted tag first flushes
 * the text before it under the style in force, then changes that style; opening tags save the
 * earlier style on a fixed stack and closing tags restore it. Whatever is refused stays in the
 * pending segment and comes out as ordinary text.
 */
#include "platform/text/RichText.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

enum class RichTag : std::uint8_t { Bold, Italic, Colour, Size };

struct ParsedTag {
  RichTag kind = RichTag::Bold;
  bool closing = false;
  Color color;
  int size = 0;
};

// The longest tag's inside: "color=#rrggbbaa".
constexpr std::size_t kLongestTag = 15;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#ff8000" gives 1, 128/255 and 0, with alpha left at 1 because no fourth pair is read. `out` is
// written only on success.
bool readHexColour(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
  for (std::size_t i = 1, c = 0; i < s.size(); i += 2, ++c) {
    const int high = hexValue(s[i]);
    const int low = hexValue(s[i + 1]);
    if (high < 0 || low < 0) return false;
    channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  out = Color{channels[0], channels[1], channels[2], channels[3]};
  return true;
}

bool readPixelSize(std::string_view s, int& out) {
  // Nine digits reach 999999999 at most, so the sum below cannot overflow a 32-bit int.
  if (s.empty() || s.size() > 9) return false;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value <= 0) return false;
  out = value;
  return true;
}

// On false the tag may be partly filled in, so the caller must not use it.
bool readTag(std::string_view inside, ParsedTag& tag) {
  tag.closing = !inside.empty() && inside[0] == '/';
  if (tag.closing) {
    inside.remove_prefix(1);
    if (inside == "b")
      tag.kind = RichTag::Bold;
    else if (inside == "i")
      tag.kind = RichTag::Italic;
    else if (inside == "color")
      tag.kind = RichTag::Colour;
    else if (inside == "size")
      tag.kind = RichTag::Size;
    else
      return false;
    return true;
  }
  if (inside == "b") {
    tag.kind = RichTag::Bold;
    return true;
  }
  if (inside == "i") {
    tag.kind = RichTag::Italic;
    return true;
  }
  if (inside.substr(0, 6) == "color=") {
    tag.kind = RichTag::Colour;
    return readHexColour(inside.substr(6), tag.color);
  }
  if (inside.substr(0, 5) == "size=") {
    tag.kind = RichTag::Size;
    return readPixelSize(inside.substr(5), tag.size);
  }
  return false;
}

struct OpenRichTag {
  RichTag kind = RichTag::Bold;
  RichSpan before;  // the style it replaced
};

}  // namespace

void parseRichText(std::string_view text, bool richText, std::vector<RichSpan>& out) {
  out.clear();
  if (text.empty()) return;
  if (!richText) {
    RichSpan whole;
    whole.text = text;
    out.push_back(whole);
    return;
  }
  std::array<OpenRichTag, kMaxOpenRichTags> open{};
  std::size_t depth = 0;
  RichSpan style;
  std::size_t segment = 0;  // where the text not yet in a span begins
  // Emits the pending text in the current style, so it must run before the style changes. Adjacent
  // tags, as in "<b><i>x", leave nothing pending and give one span.
  auto flush = [&](std::size_t end) {
    if (end <= segment) return;
    RichSpan span = style;
    span.text = text.substr(segment, end - segment);
    out.push_back(span);
  };
  std::size_t at = text.find('<');
  while (at != std::string_view::npos) {
    // Only a short stretch can hold a tag; a '<' inside it starts the next try.
    const std::size_t stop = text.find_first_of("<>", at + 1);
    if (stop == std::string_view::npos) break;
    if (text[stop] == '<' || stop - at - 1 > kLongestTag) {
      // In "<<b>" the second '<' becomes the next try. A '>' too far off ends the attempt, and the
      // search goes on after it.
      at = text[stop] == '<' ? stop : text.find('<', stop + 1);
      continue;
    }
    ParsedTag tag;
    bool taken = false;
    if (readTag(text.substr(at + 1, stop - at - 1), tag)) {
      if (!tag.closing && depth < open.size()) {
        flush(at);
        // The whole style is saved, not just the part that changes, so closing the inner tag of
        // "<size=20><size=30>" brings back 20.
        open[depth++] = OpenRichTag{tag.kind, style};
        switch (tag.kind) {
          case RichTag::Bold:
            style.bold = true;
            break;
          case RichTag::Italic:
            style.italic = true;
            break;
          case RichTag::Colour:
            style.color = tag.color;
            break;
          case RichTag::Size:
            style.size = tag.size;
            break;
        }
        taken = true;
      } else if (tag.closing && depth > 0 && open[depth - 1].kind == tag.kind) {
        flush(at);
        style = open[--depth].before;
        taken = true;
      }
    }
    // A refused tag leaves segment where it was, which keeps its characters in the text.
    if (taken) segment = stop + 1;
    at = text.find('<', stop + (taken ? 1 : 0));
  }
  flush(text.size());
}

}  // namespace platform

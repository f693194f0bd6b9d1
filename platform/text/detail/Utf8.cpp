/*
 * The lead byte fixes how many bytes must follow and the least value they may form. Until the
 * whole sequence has passed, `at` stands just past the lead, so a bad sequence costs one byte and
 * decoding resumes at the next.
 */
#include "platform/text/detail/Utf8.h"

namespace platform::detail {

std::uint32_t decodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  ++at;
  if (lead < 0x80) return lead;
  std::size_t extra = 0;
  std::uint32_t cp = 0;
  std::uint32_t least = 0;  // the smallest code point of this length: anything below is overlong
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07u;
    least = 0x10000;
  } else {
    return kReplacementCharacter;
  }
  if (text.size() - at < extra) return kReplacementCharacter;
  for (std::size_t i = 0; i < extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0u) != 0x80u) return kReplacementCharacter;
    cp = (cp << 6) | (next & 0x3Fu);
  }
  // Catches what the lead byte alone cannot: E0 80 80 decodes to 0, below 0x800.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementCharacter;
  at += extra;
  return cp;
}

}  // namespace platform::detail

/*
 * Masks tokens and escapes control bytes for logging; maskToken sends its result through the
 * escaper, so control bytes in the visible tail are escaped too.
 */
#include "app/messaging/LogSafeText.h"

#include <cstddef>

namespace app {

namespace {
constexpr std::size_t kShownTail = 4;
constexpr std::size_t kShortestWithTail = 16;
constexpr std::string_view kMask = "****";
}  // namespace

std::string maskToken(std::string_view token) {
  std::string masked(kMask);
  if (token.size() >= kShortestWithTail) masked += token.substr(token.size() - kShownTail);
  return escapeControlCharacters(masked);
}

std::string escapeControlCharacters(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20; as
    // unsigned they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      // High half first: a line feed, 0x0A, becomes \x0A.
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace app

// Decoding a label's UTF-8 one code point at a time, however damaged the text: bytes that do
// not form a character (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate) become U+FFFD, one per byte, so decoding always moves on. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::detail {

inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// The code point at `text[at]`, with `at` moved past it; `at` must be below text.size().
std::uint32_t decodeUtf8(std::string_view text, std::size_t& at);

}  // namespace platform::detail

/*
 * Finds strings that still hold ordinary Arabic letters, by decoding UTF-8 one code point at a
 * time and testing each against a table of ranges. For a JSON document it walks objects and arrays
 * recursively and builds the path on the way down, so that a warning names the value it is about.
 * Object keys go into the path but are not tested themselves.
 */
#include "apps/kitab/UnshapedArabic.h"

#include <array>
#include <cstdint>
#include <string>

namespace kitab {

namespace {

// Both ends belong to the range, so a single letter is written with low equal to high.
struct CodeRange {
  char32_t low;
  char32_t high;
};

// The same ranges as scripts/shape-arabic.py, which shapes what these find.
constexpr std::array<CodeRange, 9> kArabicLetters{{{0x0620, 0x063F},
                                                   {0x0641, 0x064A},
                                                   {0x066E, 0x066F},
                                                   {0x0671, 0x06D3},
                                                   {0x06D5, 0x06D5},
                                                   {0x06EE, 0x06EF},
                                                   {0x06FA, 0x06FC},
                                                   {0x06FF, 0x06FF},
                                                   {0x0750, 0x077F}}};

bool isArabicLetter(char32_t c) {
  for (const CodeRange& r : kArabicLetters) {
    if (c >= r.low && c <= r.high) return true;
  }
  return false;
}

// Continuation bytes have the form 10xxxxxx, and the mask keeps the top two bits: 0xA7 & 0xC0 is
// 0x80.
bool isContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The code point of the well-formed sequence at `at`, moving past it; on a malformed byte,
// nothing, moving past that byte alone.
bool decodeNextCodePoint(std::string_view s, std::size_t& at, char32_t& out) {
  // Needs `at` to be inside the text. Every way out of this function moves `at` forward by at
  // least one byte, which is what ends the caller's loop.
  const auto lead = static_cast<unsigned char>(s[at]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    out = lead;
    ++at;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // Two-byte leads start at C2 because C0 and C1 could only begin overlong forms of ASCII.
    length = 2;
    value = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  } else {
    ++at;
    return false;
  }
  // A sequence cut off by the end of the text stops here, before the loop below would read past
  // it.
  if (s.size() - at < length) {
    ++at;
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if (!isContinuation(b)) {
      // Only the lead is skipped, so the byte that broke the sequence is tried again as a start:
      // after D8 41, the 41 is still read as "A".
      ++at;
      return false;
    }
    // Each continuation byte adds six bits. For D8 A7 the lead gives 0x18, and (0x18 << 6) | 0x27
    // is 0x627, a letter of the first range.
    value = (value << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if (value < smallest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    ++at;
    return false;
  }
  at += length;
  out = value;
  return true;
}

void warnUnshapedAt(const nlohmann::json& value, const std::string& path,
                    platform::DataFaults& faults) {
  // Numbers, booleans and null match none of the branches and are passed over.
  if (value.is_string()) {
    if (holdsUnshapedArabic(value.get_ref<const std::string&>())) {
      faults.warn(path,
                  "holds Arabic that is not shaped in visual order (run scripts/shape-arabic.py)");
    }
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      warnUnshapedAt(it.value(), platform::jsonPath(path, it.key()), faults);
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      warnUnshapedAt(value[i], platform::jsonPath(path, i), faults);
    }
  }
}

}  // namespace

bool holdsUnshapedArabic(std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = 0;
    // `c` is tested only when decoding succeeded; a malformed byte just moves the scan on.
    if (decodeNextCodePoint(utf8, at, c) && isArabicLetter(c)) return true;
  }
  return false;
}

void warnUnshapedArabic(const nlohmann::json& document, platform::DataFaults& faults) {
  warnUnshapedAt(document, "", faults);
}

}  // namespace kitab

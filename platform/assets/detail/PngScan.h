// The structure of a PNG file, checked before libpng decodes it: every chunk lies inside the
// file, the header comes first and asks for a picture within the limits, and the compressed
// pixels inflate to no more than the header promises, so a small file can neither make the
// decoder take much memory nor keep it inflating for minutes. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/Status.h"

namespace platform::detail {

// What IHDR says, once checked.
struct PngLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colorType = 0;
  bool interlaced = false;
};

// The bytes the inflated pixel data of `layout` holds: every row of every pass, each with its
// filter byte.
std::uint64_t pngInflatedBytes(const PngLayout& layout);

// Checks `bytes` as a whole PNG file; fails with what is wrong (the PNG reader's message).
// Faults only libpng can judge (a damaged compressed stream, a chunk out of order) are left
// to it: a file that passes is not yet known to be good, only bounded.
Status scanPng(std::span<const std::uint8_t> bytes, PngLayout& out);

}  // namespace platform::detail

/*
 * Walks a PNG's chunk list in memory and refuses a file whose header, chunk lengths or inflated
 * size go beyond what is allowed. scanPng drives it: the signature first, then readHeader on the
 * first chunk, then a walk to IEND that gathers the first run of IDAT bodies as spans into the
 * caller's bytes. pngInflatedBytes turns the checked header into a byte count, and
 * checkInflatedSize inflates the spans against that count. The caller's layout is written only
 * once all of this has passed.
 */
#include "platform/assets/detail/PngScan.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/TextureAsset.h"

namespace platform::detail {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;

// PNG numbers are big-endian: 00 00 00 0D reads as 13. The caller makes sure that four bytes are
// there.
std::uint32_t pngWord(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

Status pngDamaged(const std::string& why) {
  return Status::fail("the PNG file is damaged: " + why);
}

Status pngCutShort() {
  return Status::fail("the PNG file ends early (cut short?)");
}

// Samples per pixel. Zero stands for a colour type PNG does not have; readHeader tests for it
// before it accepts the layout.
int pngChannels(int colorType) {
  switch (colorType) {
    case 0:
      return 1;  // grey
    case 2:
      return 3;  // RGB
    case 3:
      return 1;  // palette index
    case 4:
      return 2;  // grey + alpha
    case 6:
      return 4;  // RGBA
    default:
      return 0;
  }
}

bool pngTakesDepth(int colorType, int bitDepth) {
  switch (colorType) {
    case 0:
      return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
      return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
      return bitDepth == 8 || bitDepth == 16;
    default:
      return false;
  }
}

// scanPng has already made sure that the body and its CRC lie inside the file. `out` stays
// untouched on a failure.
Status readHeader(const std::uint8_t* chunk, std::uint32_t length, PngLayout& out) {
  if (std::memcmp(chunk + 4, "IHDR", 4) != 0) {
    return pngDamaged("it does not start with its header (IHDR)");
  }
  if (length != 13) return pngDamaged("IHDR is " + std::to_string(length) + " bytes, not 13");
  // The CRC covers the type and the body but not the length: 4 + 13 = 17 bytes from chunk + 4,
  // with the stored CRC right behind them at 4 + 17 = 21.
  if (crc32(crc32(0L, Z_NULL, 0), chunk + 4, 17) != pngWord(chunk + 21)) {
    return pngDamaged("IHDR: CRC error");
  }
  const std::uint8_t* body = chunk + 8;
  PngLayout layout;
  layout.width = pngWord(body);
  layout.height = pngWord(body + 4);
  layout.bitDepth = body[8];
  layout.colorType = body[9];
  const std::string size = std::to_string(layout.width) + " x " + std::to_string(layout.height);
  if (layout.width == 0 || layout.height == 0) {
    return pngDamaged("the picture is " + size + " pixels");
  }
  constexpr auto kSide = static_cast<std::uint32_t>(kMaxAssetTextureSide);
  if (layout.width > kSide || layout.height > kSide) {
    return Status::fail("the picture is " + size + " pixels; at most " + std::to_string(kSide) +
                        " on a side are read");
  }
  if (pngChannels(layout.colorType) == 0) {
    return pngDamaged("colour type " + std::to_string(layout.colorType) + " is not one PNG has");
  }
  if (!pngTakesDepth(layout.colorType, layout.bitDepth)) {
    return pngDamaged("colour type " + std::to_string(layout.colorType) + " does not take " +
                      std::to_string(layout.bitDepth) + "-bit samples");
  }
  if (body[12] > 1) {
    return pngDamaged("interlace method " + std::to_string(body[12]) + " is not one PNG has");
  }
  layout.interlaced = body[12] == 1;
  out = layout;
  return Status::ok();
}

// Inflates the pixel data into a scratch buffer, one byte past what the header promises at
// most. Only too much data is a fault here; any other trouble with the stream is left to
// libpng, which inflates the same bytes and stops no later than this did.
Status checkInflatedSize(const std::vector<std::span<const std::uint8_t>>& pieces,
                         std::uint64_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return Status::fail("the PNG reader could not be set up");
  std::array<Bytef, 1 << 15> scratch;
  std::uint64_t produced = 0;
  bool ended = false;
  for (auto piece = pieces.begin(); piece != pieces.end() && !ended; ++piece) {
    z.next_in = const_cast<Bytef*>(piece->data());
    z.avail_in = static_cast<uInt>(piece->size());
    // Until this piece is used up and nothing it gave is still held back by zlib.
    do {
      const auto room =
          static_cast<uInt>(std::min<std::uint64_t>(scratch.size(), expected - produced + 1));
      z.next_out = scratch.data();
      z.avail_out = room;
      const int result = inflate(&z, Z_NO_FLUSH);
      // One byte more than is still expected is enough to show an overrun. With 100 bytes expected
      // and 100 produced, room is 1, and a byte landing there makes produced 101. Since produced
      // is at most expected when a round starts, room is never zero.
      produced += room - z.avail_out;
      if (produced > expected) {
        inflateEnd(&z);
        return pngDamaged("its pixel data inflates to more than the " + std::to_string(expected) +
                          " bytes its header gives");
      }
      if (result == Z_BUF_ERROR) break;  // wants the next piece
      if (result != Z_OK) {
        ended = true;  // the end of the stream, or trouble libpng reports in its own words
        break;
      }
    } while (z.avail_in > 0 || z.avail_out == 0);
  }
  inflateEnd(&z);
  return Status::ok();
}

}  // namespace

std::uint64_t pngInflatedBytes(const PngLayout& layout) {
  const std::uint64_t bitsPerPixel =
      static_cast<std::uint64_t>(pngChannels(layout.colorType)) * layout.bitDepth;
  // One filter byte, then the pixels rounded up to whole bytes: 10 pixels of 1 bit give 1 + (10 +
  // 7) / 8 = 3.
  const auto rowBytes = [&](std::uint64_t pixels) { return 1 + (pixels * bitsPerPixel + 7) / 8; };
  if (!layout.interlaced) return layout.height * rowBytes(layout.width);
  // Adam7: where each pass starts and how far apart its pixels lie, across and down.
  constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::uint64_t total = 0;
  for (const auto& p : kPasses) {
    // Pixels of one pass along a side, rounded up: side 5 from start 4 in steps of 8 gives (5 - 4
    // + 8 - 1) / 8 = 1. A side of 4 gives 0; without the test, a side below start would wrap
    // around in the unsigned subtraction.
    const auto count = [](std::uint64_t side, int start, int step) -> std::uint64_t {
      return side > static_cast<std::uint64_t>(start) ? (side - start + step - 1) / step : 0;
    };
    const std::uint64_t across = count(layout.width, p[0], p[2]);
    const std::uint64_t down = count(layout.height, p[1], p[3]);
    // A pass without columns has no rows either, so its filter bytes must not be counted.
    if (across != 0 && down != 0) total += down * rowBytes(across);
  }
  return total;
}

Status scanPng(std::span<const std::uint8_t> bytes, PngLayout& out) {
  if (bytes.size() < kPngSignature.size() ||
      !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
    return Status::fail("is not a PNG file (its first bytes are not the PNG signature)");
  }
  PngLayout layout;
  bool haveHeader = false;
  // The first run of IDAT chunks: the pixel data libpng inflates.
  std::vector<std::span<const std::uint8_t>> pixels;
  bool pixelsEnded = false;
  for (std::size_t at = kPngSignature.size();;) {
    // `at` never passes the end, because the length check below covers all the bytes it is moved
    // by, so this subtraction cannot wrap.
    if (bytes.size() - at < 8) return pngCutShort();
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t length = pngWord(chunk);
    if (length > kLongestChunk) return pngDamaged("a chunk claims more bytes than PNG allows");
    if (bytes.size() - at - 8 < std::uint64_t{length} + 4) return pngCutShort();
    if (!haveHeader) {
      // Refused here, before anything past the header is looked at.
      if (Status s = readHeader(chunk, length, layout); !s) return s;
      haveHeader = true;
    } else if (std::memcmp(chunk + 4, "IEND", 4) == 0) {
      break;
    } else if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
      if (!pixelsEnded && length > 0) pixels.emplace_back(chunk + 8, length);
    } else {
      // Only a chunk that follows pixel data closes the run; those between the header and the
      // first IDAT, such as a palette, do not.
      pixelsEnded = pixelsEnded || !pixels.empty();
    }
    // Length, type and CRC take 4 bytes each: a 13-byte IHDR at 8 leads to 8 + 12 + 13 = 33.
    at += 12 + std::size_t{length};
  }
  if (pixels.empty()) return pngDamaged("it holds no pixel data (no IDAT chunk)");
  if (Status s = checkInflatedSize(pixels, pngInflatedBytes(layout)); !s) return s;
  out = layout;
  return Status::ok();
}

}  // namespace platform::detail

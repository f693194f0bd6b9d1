// Feeds one PNG file to the picture decoder. The first byte is not part of the file: when odd,
// the checksum of every chunk is put right before decoding, so mutated files get past the
// checksums to the structure, the inflating and libpng behind them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "platform/assets/PngAsset.h"
#include "platform/assets/TextureAsset.h"

namespace {

std::uint32_t chunkWord(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void fixChecksums(std::vector<std::uint8_t>& file) {
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = chunkWord(file.data() + at);
    if (length > file.size() - at - 12) return;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), file.data() + at + 4, length + 4);
    for (int i = 0; i < 4; ++i) {
      file[at + 8 + length + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    at += 12 + std::size_t{length};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::vector<std::uint8_t> file(data + 1, data + size);
  if ((data[0] & 1) != 0) fixChecksums(file);
  platform::PngPicture picture;
  if (!platform::decodePng(file, picture)) return 0;
  // What a texture is made from must be whole and within the limits.
  if (picture.width < 1 || picture.height < 1 || picture.width > platform::kMaxAssetTextureSide ||
      picture.height > platform::kMaxAssetTextureSide ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    std::abort();
  }
  return 0;
}

/*
 * Converts a target description to one flat byte string and back, and hashes bytes with 64-bit
 * FNV-1a. Encoding writes a four-byte mark and seven 32-bit words, then the keypoint positions,
 * the descriptors and the thumbnail with nothing between them, so only the counts in the header
 * tell where each block starts. Decoding therefore checks the header and the exact total length
 * before it allocates or copies. The encoder and decoder share one field order, and a change to
 * either must be made in both.
 */
#include "platform/ar/vision/TargetDescription.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr char kDescriptionMagic[4] = {'K', 'T', 'G', 'D'};
// The mark plus seven words is 32 bytes, so the words sit at offsets 4, 8 and so on up to 28,
// which are the offsets the decoder reads.
constexpr std::size_t kDescriptionHeaderBytes = 4 + 4 * 7;

// Low byte first whatever the machine's own order, so 258 is written as 02 01 00 00.
void putWord(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
}

std::uint32_t wordAt(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    // Without the unsigned char step, a byte of 0x80 or more could be sign-extended and set bits
    // that belong to the other bytes.
    v |= std::uint32_t{static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])}
         << (8 * i);
  }
  return v;
}

void putFloat(std::string& out, float f) {
  std::uint32_t v = 0;
  std::memcpy(&v, &f, sizeof v);
  putWord(out, v);
}

float floatAt(std::string_view bytes, std::size_t at) {
  const std::uint32_t v = wordAt(bytes, at);
  float f = 0.0f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

}  // namespace

std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string encodeTargetDescription(const TargetDescription& d, std::uint32_t version) {
  std::string out(kDescriptionMagic, sizeof kDescriptionMagic);
  putWord(out, version);
  putWord(out, static_cast<std::uint32_t>(d.referenceWidth));
  putWord(out, static_cast<std::uint32_t>(d.referenceHeight));
  putWord(out, static_cast<std::uint32_t>(d.keypoints.size()));
  putWord(out, static_cast<std::uint32_t>(kDescriptorBytes));
  putWord(out, static_cast<std::uint32_t>(d.thumbnailWidth));
  putWord(out, static_cast<std::uint32_t>(d.thumbnailHeight));
  for (const TargetKeypoint& k : d.keypoints) {
    putFloat(out, k.x);
    putFloat(out, k.y);
  }
  out.append(reinterpret_cast<const char*>(d.descriptors.data()), d.descriptors.size());
  out.append(reinterpret_cast<const char*>(d.thumbnail.data()), d.thumbnail.size());
  return out;
}

bool decodeTargetDescription(std::string_view bytes, std::uint32_t version,
                             TargetDescription& out) {
  if (bytes.size() < kDescriptionHeaderBytes) return false;
  if (std::memcmp(bytes.data(), kDescriptionMagic, sizeof kDescriptionMagic) != 0) return false;
  if (wordAt(bytes, 4) != version) return false;
  const std::uint32_t width = wordAt(bytes, 8);
  const std::uint32_t height = wordAt(bytes, 12);
  const std::uint32_t count = wordAt(bytes, 16);
  const std::uint32_t descriptorBytes = wordAt(bytes, 20);
  const std::uint32_t thumbWidth = wordAt(bytes, 24);
  const std::uint32_t thumbHeight = wordAt(bytes, 28);
  if (width < 1 || height < 1 || width > kMaxTargetSide || height > kMaxTargetSide) return false;
  if (count > kMaxTargetKeypoints || descriptorBytes != kDescriptorBytes) return false;
  if (thumbWidth < 1 || thumbHeight < 1 || thumbWidth > kMaxThumbnailSide ||
      thumbHeight > kMaxThumbnailSide) {
    return false;
  }
  // Every size is bounded above, so this sum cannot overflow.
  const std::size_t expected = kDescriptionHeaderBytes + std::size_t{count} * 8 +
                               std::size_t{count} * kDescriptorBytes +
                               std::size_t{thumbWidth} * thumbHeight;
  if (bytes.size() != expected) return false;
  TargetDescription d;
  d.referenceWidth = static_cast<int>(width);
  d.referenceHeight = static_cast<int>(height);
  d.keypoints.resize(count);
  std::size_t at = kDescriptionHeaderBytes;
  for (TargetKeypoint& k : d.keypoints) {
    k.x = floatAt(bytes, at);
    k.y = floatAt(bytes, at + 4);
    at += 8;
    // A keypoint off the page, or not a number, is a damaged file.
    if (!(k.x >= -1.0f && k.x <= static_cast<float>(width) && k.y >= -1.0f &&
          k.y <= static_cast<float>(height))) {
      return false;
    }
  }
  const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
  d.descriptors.assign(raw + at, raw + at + std::size_t{count} * kDescriptorBytes);
  at += std::size_t{count} * kDescriptorBytes;
  d.thumbnailWidth = static_cast<int>(thumbWidth);
  d.thumbnailHeight = static_cast<int>(thumbHeight);
  d.thumbnail.assign(raw + at, raw + bytes.size());
  // Moved only here, so a failed decode leaves the caller's description as it was.
  out = std::move(d);
  return true;
}

}  // namespace platform

// TargetDescription: what detection knows of one page target, built from its reference image:
// its keypoints (in reference pixels, pixel centres at whole numbers) with their 32-byte
// binary descriptors, and a grey picture of the page at a working size, for checking and
// refining a sighting against the reference. Also its cache-file form, which is read as outside
// data: every size and count is checked before anything is read. Plain values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kMaxTargetSide = 4096;  // reference images, either side
inline constexpr std::size_t kMaxTargetKeypoints = 20000;
inline constexpr int kMaxThumbnailSide = 640;
inline constexpr std::size_t kDescriptorBytes = 32;

struct TargetKeypoint {
  float x = 0.0f;  // reference pixels
  float y = 0.0f;
};

struct TargetDescription {
  int referenceWidth = 0;
  int referenceHeight = 0;
  std::vector<TargetKeypoint> keypoints;
  std::vector<std::uint8_t> descriptors;  // kDescriptorBytes per keypoint, in their order
  int thumbnailWidth = 0;
  int thumbnailHeight = 0;
  std::vector<std::uint8_t> thumbnail;  // grey, row by row
};

// 64-bit FNV-1a of `bytes`.
std::uint64_t fnv1a64(std::string_view bytes);

// The cache-file form; `version` says which way of describing pages produced it.
std::string encodeTargetDescription(const TargetDescription& description, std::uint32_t version);
// False when `bytes` is not a whole, consistent description of `version` within the limits.
bool decodeTargetDescription(std::string_view bytes, std::uint32_t version, TargetDescription& out);

}  // namespace platform

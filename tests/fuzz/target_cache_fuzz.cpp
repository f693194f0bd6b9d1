// Feeds one cache file of a page target's description to its reader: whatever it accepts must
// be whole and within the limits the tracker relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ar/vision/FeatureSettings.h"
#include "platform/ar/vision/TargetDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TargetDescription d;
  if (!decodeTargetDescription(bytes, vision::kDescriptionVersion, d)) return 0;
  const bool whole =
      d.referenceWidth >= 1 && d.referenceHeight >= 1 && d.referenceWidth <= kMaxTargetSide &&
      d.referenceHeight <= kMaxTargetSide && d.keypoints.size() <= kMaxTargetKeypoints &&
      d.descriptors.size() == d.keypoints.size() * kDescriptorBytes && d.thumbnailWidth >= 1 &&
      d.thumbnailHeight >= 1 && d.thumbnailWidth <= kMaxThumbnailSide &&
      d.thumbnailHeight <= kMaxThumbnailSide &&
      d.thumbnail.size() == static_cast<std::size_t>(d.thumbnailWidth) * d.thumbnailHeight;
  if (!whole) std::abort();
  for (const TargetKeypoint& k : d.keypoints) {
    if (!std::isfinite(k.x) || !std::isfinite(k.y)) std::abort();
  }
  // What was read writes back as the same bytes.
  if (encodeTargetDescription(d, vision::kDescriptionVersion) != bytes) std::abort();
  return 0;
}

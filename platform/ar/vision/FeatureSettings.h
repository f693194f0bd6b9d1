// The one way pages and frames are described, shared by the target library (which describes
// reference images, and caches the result under kDescriptionVersion) and the page tracker
// (which describes frames the same way, so that their descriptors compare). Constants only.
#pragma once

#include <array>
#include <cstdint>

namespace platform::vision {

// Bump whenever anything below or the description's making changes: old caches then rebuild.
inline constexpr std::uint32_t kDescriptionVersion = 5;

// ORB with a small patch: a far page is only ~150 px wide at the working size, and a large
// patch would leave few features inside it.
inline constexpr int kPatchSize = 19;
inline constexpr int kEdgeThreshold = 19;
inline constexpr int kFastThreshold = 12;
inline constexpr float kScaleFactor = 1.2f;

// Widths (px) the reference page is described at, so that a page seen between ~140 px and the
// whole working frame wide finds features of about its own scale; each with a short pyramid.
inline constexpr std::array<int, 3> kReferenceWidths = {150, 250, 420};
inline constexpr int kReferenceLevels = 3;
inline constexpr int kFeaturesPerReferenceWidth = 300;

// Frames: a four-level pyramid (a range of 1.7), the reference widths cover the rest.
inline constexpr int kFrameLevels = 4;
inline constexpr int kFrameFeatures = 800;

// Fewer than this many features on a reference page and it cannot be told from others.
inline constexpr int kMinTargetFeatures = 60;

}  // namespace platform::vision

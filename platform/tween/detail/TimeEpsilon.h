// The slack both timing libraries allow: sums of float frame times drift by a few ulps, so a
// cycle this close to its end has reached it (30 frames of 1/60 s finish a 0.5 s tween on the
// 30th frame).
#pragma once

namespace platform::detail {

inline constexpr float kTimeEpsilon = 1e-5f;

}  // namespace platform::detail

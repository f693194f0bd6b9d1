// Curve<V>: keyframes of one animated value, sampled at a time in seconds. Values between
// keys are interpolated linearly (rotations along the shorter arc) or held until the next
// key (step); before the first key and after the last the end value holds. Bool curves
// always step. Keys are expected in time order (AnimationClip::validate reports others);
// sampling unordered keys gives odd values but never reads out of bounds. Plain data.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/core/math/Math.h"

namespace platform {

enum class Interpolation : std::uint8_t { Linear, Step };

template <class V>
struct Keyframe {
  float time = 0.0f;
  V value{};
};

namespace detail {
inline float blend(float a, float b, float f) {
  return lerpUnclamped(a, b, f);
}
inline Vec3 blend(Vec3 a, Vec3 b, float f) {
  return lerpUnclamped(a, b, f);
}
inline Quat blend(Quat a, Quat b, float f) {
  return slerp(a, b, f);
}
}  // namespace detail

template <class V>
struct Curve {
  std::vector<Keyframe<V>> keys;
  Interpolation interpolation = Interpolation::Linear;

  bool empty() const { return keys.empty(); }
  // The value at `time`; a default value for a curve without keys.
  V sample(float time) const {
    if (keys.empty()) return V{};
    // The first key after `time`; the one before it is the last key at or before it.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<V>& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe<V>& before = *(next - 1);
    if constexpr (std::is_same_v<V, bool>) {
      return before.value;
    } else {
      if (interpolation == Interpolation::Step) return before.value;
      const float span = next->time - before.time;
      if (!(span > 0.0f)) return next->value;
      return detail::blend(before.value, next->value, (time - before.time) / span);
    }
  }
};

}  // namespace platform

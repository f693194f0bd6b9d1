// Ease curves: maps of the fraction of a tween's time (0..1) to the fraction of its change.
// Every curve starts at 0 and ends at 1; back and elastic curves leave 0..1 on the way.
// The closed forms are the classic ones (in = slow start, out = slow end, in-out = both).
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

enum class Ease : std::uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The curve of a tween that sets none: constant speed, so spins and slides without a named
// ease turn and move evenly.
inline constexpr Ease kDefaultEase = Ease::Linear;

// The curve at t, with t clamped to 0..1; exactly 0 at 0 and exactly 1 at 1.
float evaluate(Ease ease, float t);

// "InOutCubic" and the like; empty for a value outside the enumeration.
std::string_view easeName(Ease ease);

}  // namespace platform

/*
 * Gives callers the clamped ease curves, whose math is in the detail header, and a table of their
 * names.
 */
#include "platform/tween/Ease.h"

#include <array>

#include "platform/tween/detail/EaseCurves.h"

namespace platform {

float evaluate(Ease ease, float t) {
  return detail::easeClamped(ease, t);
}

std::string_view easeName(Ease ease) {
  // Kept in the order of the enumeration, whose value is the index. A name left out here still
  // compiles: the later names shift and the last entry is empty.
  static constexpr std::array<std::string_view, kEaseCount> kNames = {
      "Linear",     "InQuad",    "OutQuad",    "InOutQuad",    "InCubic",  "OutCubic",
      "InOutCubic", "InQuart",   "OutQuart",   "InOutQuart",   "InQuint",  "OutQuint",
      "InOutQuint", "InSine",    "OutSine",    "InOutSine",    "InExpo",   "OutExpo",
      "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
      "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
      "InOutBounce"};
  const auto index = static_cast<std::size_t>(ease);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace platform

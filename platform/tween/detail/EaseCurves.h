// The closed forms behind evaluate(Ease, t), inline so the tween pass can evaluate them
// without a call per tween. Internal to the tween module.
#pragma once

#include <cmath>
#include <numbers>

#include "platform/tween/Ease.h"

namespace platform::detail {

// Four parabolas of equal curvature, each shifted to its own lowest point and raised by the
// constant it adds. Because n1 equals d1 squared, neighbouring arcs meet at 1: at t = 1/d1 the
// first gives n1/(d1*d1) = 1 and the second 0.25 + 0.75 = 1. The last arc also ends at 1.
inline float outBounce(float t) {
  constexpr float n1 = 7.5625f;
  constexpr float d1 = 2.75f;
  if (t < 1.0f / d1) return n1 * t * t;
  if (t < 2.0f / d1) {
    t -= 1.5f / d1;
    return n1 * t * t + 0.75f;
  }
  if (t < 2.5f / d1) {
    t -= 2.25f / d1;
    return n1 * t * t + 0.9375f;
  }
  t -= 2.625f / d1;
  return n1 * t * t + 0.984375f;
}

inline float pow2(float x) {
  return x * x;
}
inline float pow3(float x) {
  return x * x * x;
}
inline float pow4(float x) {
  return pow2(pow2(x));
}
inline float pow5(float x) {
  return pow4(x) * x;
}

// t already in 0..1. Forced inline: the tween pass evaluates it once per tween per frame.
[[gnu::always_inline]] inline float easeCurve(Ease ease, float t) {
  constexpr float pi = std::numbers::pi_v<float>;
  constexpr float back = 1.70158f;
  constexpr float backInOut = back * 1.525f;
  constexpr float elastic = 2.0f * pi / 3.0f;
  constexpr float elasticInOut = 2.0f * pi / 4.5f;
  // The Out curves are the In curves mirrored, 1 - in(u). The InOut powers play the In curve at
  // double speed and half height, then its mirror, so their factors 2, 4, 8 and 16 are 2^n / 2 and
  // the halves meet at 0.5. InOutCubic at t = 0.75: u = 0.25, 1 - 0.5^3 / 2 = 0.9375.
  const float u = 1.0f - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - u * u;
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - pow2(2.0f * u) / 2.0f;
    case Ease::InCubic:
      return pow3(t);
    case Ease::OutCubic:
      return 1.0f - pow3(u);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * pow3(t) : 1.0f - pow3(2.0f * u) / 2.0f;
    case Ease::InQuart:
      return pow4(t);
    case Ease::OutQuart:
      return 1.0f - pow4(u);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * pow4(t) : 1.0f - pow4(2.0f * u) / 2.0f;
    case Ease::InQuint:
      return pow5(t);
    case Ease::OutQuint:
      return 1.0f - pow5(u);
    case Ease::InOutQuint:
      return t < 0.5f ? 16.0f * pow5(t) : 1.0f - pow5(2.0f * u) / 2.0f;
    case Ease::InSine:
      // Returning the end directly keeps it exactly 1, whatever rounding pi leaves in the cosine.
      return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine:
      return t >= 1.0f ? 1.0f : std::sin(t * pi / 2.0f);
    case Ease::InOutSine:
      return t >= 1.0f ? 1.0f : -(std::cos(pi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
      // The exponential never reaches zero: at t = 0 it would still give 2^-10, about 0.001, so
      // the start is pinned. OutExpo has the same gap at its end.
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      // Needs t within 0..1; beyond 1 the root's argument turns negative and the result is NaN.
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - u * u);
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - pow2(2.0f * t))) / 2.0f
                      : (std::sqrt(1.0f - pow2(2.0f * u)) + 1.0f) / 2.0f;
    case Ease::InBack:
      // Dips to about -0.1 near t = 0.42 before rising, so callers must accept values outside
      // 0..1; OutBack overshoots 1 by as much.
      return (back + 1.0f) * pow3(t) - back * t * t;
    case Ease::OutBack:
      return 1.0f - (back + 1.0f) * pow3(u) + back * u * u;
    case Ease::InOutBack:
      return t < 0.5f
                 ? pow2(2.0f * t) * ((backInOut + 1.0f) * 2.0f * t - backInOut) / 2.0f
                 : (pow2(2.0f * t - 2.0f) * ((backInOut + 1.0f) * (2.0f * t - 2.0f) + backInOut) +
                    2.0f) /
                       2.0f;
    case Ease::InElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // The sine repeats every 0.3 of t while the power of two grows to 1, so the swings widen
      // towards the end and go below 0.
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * elastic);
    case Ease::OutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * elastic) + 1.0f;
    case Ease::InOutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) *
                          std::sin((20.0f * t - 11.125f) * elasticInOut)) /
                            2.0f
                      : std::exp2(-20.0f * t + 10.0f) *
                                std::sin((20.0f * t - 11.125f) * elasticInOut) / 2.0f +
                            1.0f;
    case Ease::InBounce:
      return 1.0f - outBounce(u);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      // Each half runs a whole bounce at half height. At t = 0.25, outBounce(0.5) is 0.765625,
      // giving about 0.117.
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // An ease value matching no case behaves as linear.
  return t;
}

// For callers whose t may lie outside 0..1. Both ends bypass the curve, so they are exactly 0 and
// 1 for every ease.
[[gnu::always_inline]] inline float easeClamped(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  return easeCurve(ease, t);
}

}  // namespace platform::detail

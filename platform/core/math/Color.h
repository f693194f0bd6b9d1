// RGBA colour with float channels, its named constants, and the sRGB transfer curve used to
// move colours between gamma (authored) and linear (lighting) space.
#pragma once

#include <cmath>

#include "platform/core/math/Scalar.h"
#include "platform/core/math/Vector.h"

namespace platform {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  bool operator==(const Color&) const = default;
};

inline constexpr Color kColorWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kColorBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kColorClear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color kColorRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kColorGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color kColorBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color kColorYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color kColorCyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kColorMagenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color kColorGrey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color kColorGray = kColorGrey;

// One channel from sRGB gamma space to linear space.
inline float gammaToLinear(float c) {
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// One channel from linear space to sRGB gamma space; inverse of gammaToLinear.
inline float linearToGamma(float c) {
  if (c <= 0.0031308f) return c * 12.92f;
  return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Colour channels converted to linear space; alpha is coverage, not light, and stays as is.
inline Color linear(Color c) {
  return Color{gammaToLinear(c.r), gammaToLinear(c.g), gammaToLinear(c.b), c.a};
}
inline Color gamma(Color c) {
  return Color{linearToGamma(c.r), linearToGamma(c.g), linearToGamma(c.b), c.a};
}

inline Vec4 toVec4(Color c) {
  return Vec4(c.r, c.g, c.b, c.a);
}
inline Color toColor(Vec4 v) {
  return Color{v.x, v.y, v.z, v.w};
}

// Channel-wise, alpha included.
inline Color lerpUnclamped(Color a, Color b, float t) {
  return toColor(lerpUnclamped(toVec4(a), toVec4(b), t));
}
inline Color lerp(Color a, Color b, float t) {
  return toColor(lerp(toVec4(a), toVec4(b), t));
}

}  // namespace platform

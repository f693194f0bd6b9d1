// Scalar helpers used throughout the engine: clamped interpolation, wrapping of values and
// angles (degrees), tolerant comparison and rounding that does not depend on the
// floating-point environment.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/math/Vector.h"

namespace platform {

inline float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

inline float lerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
inline double lerpUnclamped(double a, double b, double t) {
  return a + (b - a) * t;
}
inline Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}
inline Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) {
  return a + (b - a) * t;
}

// Interpolation with t clamped to 0..1, so overshooting timers land exactly on b.
inline float lerp(float a, float b, float t) {
  const float c = clamp01(t);
  return c >= 1.0f ? b : lerpUnclamped(a, b, c);
}
inline double lerp(double a, double b, double t) {
  const double c = clamp01(t);
  return c >= 1.0 ? b : lerpUnclamped(a, b, c);
}
inline Vec2 lerp(Vec2 a, Vec2 b, float t) {
  const float c = clamp01(t);
  return c >= 1.0f ? b : lerpUnclamped(a, b, c);
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  const float c = clamp01(t);
  return c >= 1.0f ? b : lerpUnclamped(a, b, c);
}
inline Vec4 lerp(Vec4 a, Vec4 b, float t) {
  const float c = clamp01(t);
  return c >= 1.0f ? b : lerpUnclamped(a, b, c);
}

// Where v lies between a and b as a fraction clamped to 0..1; 0 when the range is empty.
inline float inverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return clamp01((v - a) / (b - a));
}
inline double inverseLerp(double a, double b, double v) {
  if (a == b) return 0.0;
  return clamp01((v - a) / (b - a));
}

// Steps current towards target by at most maxDelta without overshooting.
inline float moveTowards(float current, float target, float maxDelta) {
  const float d = target - current;
  if (std::fabs(d) <= maxDelta) return target;
  return current + std::copysign(maxDelta, d);
}
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

// Equality up to a tolerance that is absolute near zero and relative for large values, so the
// same call works for unit vectors and for pixel coordinates.
inline bool approximately(float a, float b, float tolerance = 1e-5f) {
  const float scale = std::max({1.0f, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= tolerance * scale;
}
inline bool approximately(double a, double b, double tolerance = 1e-9) {
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= tolerance * scale;
}
template <glm::length_t N>
bool approximately(const glm::vec<N, float>& a, const glm::vec<N, float>& b,
                   float tolerance = 1e-5f) {
  for (glm::length_t i = 0; i < N; ++i) {
    if (!approximately(a[i], b[i], tolerance)) return false;
  }
  return true;
}

// Rounds to the nearest integer, ties to the even neighbour (0.5 -> 0, 1.5 -> 2, -0.5 -> -0).
// Built from operations whose results are exact or fixed by definition, so a rounding mode
// changed elsewhere in the process cannot alter it (std::rint and std::nearbyint would follow it).
inline double roundHalfToEven(double x) {
  if (!std::isfinite(x)) return x;
  const double whole = std::trunc(x);
  // Exact: whole and x share sign and |whole| > |x| / 2 whenever whole != 0.
  const double frac = x - whole;
  if (std::fabs(frac) != 0.5) return std::round(x);
  const bool even = std::fmod(whole, 2.0) == 0.0;
  // Returning whole itself keeps the sign of -0.5 -> -0.
  return even ? whole : whole + std::copysign(1.0, x);
}

// t wrapped into 0..length (length excluded); 0 for an empty or negative length.
inline float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = t - std::floor(t / length) * length;
  // Tiny negative t can round up to exactly length; that is the same place as 0.
  if (r >= length || r < 0.0f) return 0.0f;
  return r;
}

// t bounced back and forth between 0 and length.
inline float pingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

// Shortest signed turn in degrees from current to target, in (-180, 180].
inline float deltaAngle(float current, float target) {
  const float d = repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

}  // namespace platform

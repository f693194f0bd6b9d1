// Vector types and the named directions of the engine's frame: left-handed, x right, y up,
// z forward. The types are glm's, so its operators and functions work on them directly.
#pragma once

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;

inline constexpr Vec2 kVec2Zero{0.0f, 0.0f};
inline constexpr Vec2 kVec2One{1.0f, 1.0f};

inline constexpr Vec3 kVec3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVec3One{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 kVec3Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kVec3Down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 kVec3Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVec3Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVec3Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kVec3Back{0.0f, 0.0f, -1.0f};

// Below this length a vector has no usable direction; normalising it would only amplify noise.
inline constexpr float kMinNormalizableLength = 1e-12f;

// Unit vector in the direction of v, or zero when v is (nearly) zero or not finite, where
// glm::normalize would return NaN.
template <glm::length_t N>
glm::vec<N, float> normalizeSafe(const glm::vec<N, float>& v) {
  const float len = glm::length(v);
  if (!(len > kMinNormalizableLength) || !std::isfinite(len)) return glm::vec<N, float>(0.0f);
  return v / len;
}

// Every coordinate is a number and not infinite.
inline bool isFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A position as a homogeneous 4-vector (w = 1): translations apply to it.
inline Vec4 toPoint4(Vec3 v) {
  return Vec4(v, 1.0f);
}

// A direction as a homogeneous 4-vector (w = 0): translations do not apply to it.
inline Vec4 toDirection4(Vec3 v) {
  return Vec4(v, 0.0f);
}

// The first three components; w is dropped, not divided by.
inline Vec3 toVec3(Vec4 v) {
  return Vec3(v.x, v.y, v.z);
}

// Unsigned angle between two directions in degrees, 0..180; 0 when either is zero.
inline float angleBetween(Vec3 a, Vec3 b) {
  const Vec3 na = normalizeSafe(a);
  const Vec3 nb = normalizeSafe(b);
  if (na == kVec3Zero || nb == kVec3Zero) return 0.0f;
  // atan2 keeps precision near 0 and 180 degrees, where acos of the dot product does not.
  return glm::degrees(std::atan2(glm::length(glm::cross(na, nb)), glm::dot(na, nb)));
}

}  // namespace platform

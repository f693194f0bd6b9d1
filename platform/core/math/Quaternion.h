// Rotations in the engine's conventions: angles in degrees, Euler angles (x, y, z) applied
// z first, then x, then y, and a product A * B applies B first. Rotating a vector is q * v.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/math/Vector.h"

namespace platform {

using Quat = glm::quat;
using Mat4 = glm::mat4;  // also spelled in Matrix.h; fromMatrix needs it here

// glm's quaternion constructor takes (w, x, y, z).
inline Quat quatIdentity() {
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Turn by `degrees` about `axis` (any length); identity for a zero axis.
Quat angleAxis(float degrees, Vec3 axis);

// Euler angles in degrees, applied z, then x, then y: fromEuler(e) = qy * qx * qz.
Quat fromEuler(Vec3 degrees);

// Euler angles in degrees, each in 0..360, with fromEuler(toEuler(q)) == q. When x is at
// +-90 degrees only y + z or y - z is determined; z is then reported as 0.
Vec3 toEuler(Quat q);

// Rotation taking +z to forward and +y as near to up as possible. Zero forward gives identity;
// up parallel to (or zero, or) forward falls back to the shortest turn from +z to forward.
Quat lookRotation(Vec3 forward, Vec3 up = kVec3Up);

// Shortest rotation taking direction from onto direction to; identity if either is zero.
Quat fromToRotation(Vec3 from, Vec3 to);

// Rotation of the upper 3x3 of m: looks along its third column with its second as up, so
// scale, even negative or uneven, does not leak into the result.
Quat fromMatrix(const Mat4& m);

inline Vec3 rotate(Quat q, Vec3 v) {
  return q * v;
}
inline Quat inverse(Quat q) {
  return glm::inverse(q);
}

// Smallest angle in degrees (0..180) turning a into b; q and -q count as the same rotation.
float angleBetween(Quat a, Quat b);

// Spherical interpolation along the shorter arc; t is clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
Quat slerpUnclamped(Quat a, Quat b, float t);

// Same rotation up to a small angle; q and -q compare equal.
bool approximately(Quat a, Quat b, float toleranceDegrees = 1e-3f);

}  // namespace platform

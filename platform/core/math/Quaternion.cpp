#include "platform/core/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math/Scalar.h"

namespace platform {
namespace {

// Below this, cross(up, forward) is too short to give a trustworthy right axis.
constexpr float kParallelEpsilon = 1e-6f;

// Wraps degrees into 0..360 after the conversion to float, which could round 359.9999999 up.
float wrapDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  const float f = static_cast<float>(d);
  return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quat angleAxis(float degrees, Vec3 axis) {
  const Vec3 n = normalizeSafe(axis);
  if (n == kVec3Zero) return quatIdentity();
  return glm::angleAxis(glm::radians(degrees), n);
}

Quat fromEuler(Vec3 degrees) {
  return angleAxis(degrees.y, kVec3Up) * angleAxis(degrees.x, kVec3Right) *
         angleAxis(degrees.z, kVec3Forward);
}

Vec3 toEuler(Quat q) {
  // Work in double: near the gimbal the float rounding of the matrix terms decides the split.
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double n = std::sqrt(w * w + x * x + y * y + z * z);
  if (!(n > 0.0)) return kVec3Zero;
  w /= n;
  x /= n;
  y /= n;
  z /= n;
  // Terms of R = Ry(b) * Rx(a) * Rz(c), rXY = row X, column Y:
  //   r12 = -sin a, r02 = sin b cos a, r22 = cos b cos a, r10 = cos a sin c, r11 = cos a cos c.
  const double r00 = 1.0 - 2.0 * (y * y + z * z);
  const double r02 = 2.0 * (x * z + w * y);
  const double r10 = 2.0 * (x * y + w * z);
  const double r11 = 1.0 - 2.0 * (x * x + z * z);
  const double r12 = 2.0 * (y * z - w * x);
  const double r20 = 2.0 * (x * z - w * y);
  const double r22 = 1.0 - 2.0 * (x * x + y * y);

  const double cosA = std::sqrt(r10 * r10 + r11 * r11);
  const double a = std::atan2(-r12, cosA);
  double b = 0.0;
  double c = 0.0;
  if (cosA > 1e-6) {
    b = std::atan2(r02, r22);
    c = std::atan2(r10, r11);
  } else {
    // Gimbal lock: with c = 0, r00 = cos b and r20 = -sin b.
    b = std::atan2(-r20, r00);
  }
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  return Vec3(wrapDegrees(a * kToDegrees), wrapDegrees(b * kToDegrees),
              wrapDegrees(c * kToDegrees));
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  const Vec3 z = normalizeSafe(forward);
  if (z == kVec3Zero) return quatIdentity();
  const Vec3 u = normalizeSafe(up);
  Vec3 x = glm::cross(u, z);
  const float len = glm::length(x);
  if (!(len > kParallelEpsilon)) return fromToRotation(kVec3Forward, z);
  x /= len;
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat fromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = normalizeSafe(from);
  const Vec3 b = normalizeSafe(to);
  if (a == kVec3Zero || b == kVec3Zero) return quatIdentity();
  const float d = glm::dot(a, b);
  if (d < -1.0f + kParallelEpsilon) {
    // Opposite directions: any axis perpendicular to a does; prefer up (turning round keeps y
    // up), else right.
    Vec3 axis = kVec3Up - a * glm::dot(kVec3Up, a);
    if (glm::length(axis) < 1e-3f) axis = kVec3Right - a * glm::dot(kVec3Right, a);
    return angleAxis(180.0f, axis);
  }
  const Vec3 c = glm::cross(a, b);
  // Half-way quaternion: (1 + cos t, sin t * axis) normalised is the turn by t.
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat fromMatrix(const Mat4& m) {
  return lookRotation(Vec3(m[2]), Vec3(m[1]));
}

float angleBetween(Quat a, Quat b) {
  const Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
  const float s = glm::length(Vec3(d.x, d.y, d.z));
  return glm::degrees(2.0f * std::atan2(s, std::fabs(d.w)));
}

Quat slerpUnclamped(Quat a, Quat b, float t) {
  // glm::slerp already flips b onto a's hemisphere, which gives the shorter arc.
  return glm::normalize(glm::slerp(a, b, t));
}

Quat slerp(Quat a, Quat b, float t) {
  return slerpUnclamped(a, b, clamp01(t));
}

bool approximately(Quat a, Quat b, float toleranceDegrees) {
  return angleBetween(a, b) <= toleranceDegrees;
}

}  // namespace platform

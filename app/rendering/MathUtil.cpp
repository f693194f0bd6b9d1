/*
 * Converts between matrix, quaternion and vector forms; the rotation is read from two axis columns
 * only, so a matrix's translation has no effect on it.
 */
#include "app/rendering/MathUtil.h"

namespace app {

platform::Quat MathUtil::QuaternionFromMatrix(const platform::Mat4& m) {
  return platform::lookRotation(platform::Vec3(m[2]), platform::Vec3(m[1]));
}

platform::Vec4 MathUtil::PosToV4(platform::Vec3 v) {
  return platform::Vec4(v.x, v.y, v.z, 1.0f);
}

platform::Vec3 MathUtil::ToV3(platform::Vec4 v) {
  return platform::Vec3(v.x, v.y, v.z);
}

}  // namespace app

// MathUtil: the small conversions the portal placement uses. Constants and pure functions
// only; safe from any thread.
#pragma once

#include "platform/core/math/Math.h"

namespace app {

class MathUtil {
 public:
  MathUtil() = delete;

  static inline const platform::Vec3 ZeroV3{0.0f, 0.0f, 0.0f};
  static inline const platform::Vec3 OneV3{1.0f, 1.0f, 1.0f};

  // The rotation looking along m's third column with its second column as up; the columns
  // need not be of unit length.
  static platform::Quat QuaternionFromMatrix(const platform::Mat4& m);
  // (v, 1): a position as a homogeneous vector.
  static platform::Vec4 PosToV4(platform::Vec3 v);
  // The first three components; w is dropped, not divided by.
  static platform::Vec3 ToV3(platform::Vec4 v);
};

}  // namespace app

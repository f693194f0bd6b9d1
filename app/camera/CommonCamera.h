// CommonCamera: the speeds both camera strategies share, a plain record stored inside each
// strategy asset. Both start at 0 until the asset sets them.
#pragma once

#include "platform/core/registry/ValueCodec.h"

namespace app {

struct CommonCamera {
  float MoveSpeed = 0.0f;  // world units per second
  float LookSpeed = 0.0f;  // degrees per pixel of finger movement, or per unit of mouse axis

  static void describeRecord(platform::RecordBuilder<CommonCamera>& r) {
    r.name("CommonCamera")
        .member("MoveSpeed", &CommonCamera::MoveSpeed)
        .member("LookSpeed", &CommonCamera::LookSpeed);
  }
};

}  // namespace app

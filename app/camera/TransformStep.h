// TransformStep: what a camera strategy asks the rig to do in one frame, a turn and a move.
// The identity rotation with the zero translation is "no change". Plain value.
#pragma once

#include "platform/core/math/Math.h"

namespace app {

struct TransformStep {
  platform::Quat rotation = platform::quatIdentity();
  platform::Vec3 translation = platform::kVec3Zero;  // world space
};

}  // namespace app

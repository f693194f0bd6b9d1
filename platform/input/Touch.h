// Touch: one finger on the screen in one frame, as the device reports it. Positions and
// movements are in pixels from the bottom-left corner of the screen. Plain value.
#pragma once

#include "platform/core/math/Vector.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f, 0.0f};
  Vec2 deltaPosition{0.0f, 0.0f};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;

  // Still on the glass: neither lifted nor cancelled.
  bool down() const { return phase != TouchPhase::Ended && phase != TouchPhase::Cancelled; }
};

}  // namespace platform

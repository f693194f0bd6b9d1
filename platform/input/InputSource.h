// InputSource: where the input service gets each frame's raw device state. A source fills
// the state as the device holds it now (what is held, where things are); the service
// derives the frame's edges (went down, went up) and the mouse movement from it. Touches
// come with their phases and tap counts already set, as devices report them. Sources are
// owned by whoever made them and are called on the main thread only.
#pragma once

#include <bitset>
#include <vector>

#include "platform/core/math/Vector.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace platform {

inline constexpr int kMouseButtonCount = 3;

inline constexpr bool isMouseButton(int button) {
  return button >= 0 && button < kMouseButtonCount;
}

struct RawInputState {
  std::vector<Touch> touches;  // in the order the fingers touched down
  std::bitset<kMouseButtonCount> mouseHeld;
  Vec2 mousePosition{0.0f, 0.0f};  // pixels from the bottom-left corner
  Vec2 scrollDelta{0.0f, 0.0f};    // wheel notches turned this frame; +y away from the person
  std::bitset<kKeyCount> keysHeld;
  Vec3 acceleration{0.0f, -1.0f, 0.0f};  // in g, device axes; a device lying still, screen up
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Writes the state for the frame that starts at `time` (seconds of game time).
  virtual void fill(RawInputState& state, double time) = 0;
};

}  // namespace platform

// ScriptedInput: an input source that tests and tours feed frame by frame. Calls queue
// device events; each frame takes them in order until one would undo a change already made
// in that frame (a press and release of the same key, a finger that touches down and
// moves), which waits for the next frame, so every edge is seen for at least one frame.
// Touches get their phases and tap counts as a device gives them: a touch that begins
// within kDoubleTapSeconds of the previous tap's release and within kDoubleTapPixels of
// where that tap was lifted counts one tap more. Owned by the Input service by default;
// main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/input/InputScript.h"
#include "platform/input/InputSource.h"

namespace platform {

class ScriptedInput final : public InputSource, public InputScript {
 public:
  static constexpr double kDoubleTapSeconds = 0.3;
  static constexpr float kDoubleTapPixels = 30.0f;

  void pressTouch(int fingerId, Vec2 position) override;
  void moveTouch(int fingerId, Vec2 position) override;
  void releaseTouch(int fingerId) override;
  void cancelTouch(int fingerId) override;
  using InputScript::tap;

  void pressKey(Key key) override;
  void releaseKey(Key key) override;
  void pressMouse(int button) override;
  void releaseMouse(int button) override;
  void moveMouse(Vec2 position) override;
  // Turns add up within a frame; the next frame starts with the wheel still.
  void scrollMouse(Vec2 notches) override;
  void setAcceleration(Vec3 g) override;

  // Events still waiting for a frame.
  std::size_t pendingCount() const { return pending_.size(); }

  void fill(RawInputState& state, double time) override;

 private:
  enum class Kind {
    TouchPress,
    TouchMove,
    TouchRelease,
    TouchCancel,
    KeyPress,
    KeyRelease,
    MousePress,
    MouseRelease,
    MouseMove,
    MouseScroll,
    Acceleration
  };
  struct Event {
    Kind kind;
    int id = 0;
    Vec3 value{0.0f};
  };
  struct Finger {
    Touch touch;
    Vec2 previous{0.0f};
  };
  struct LastTap {
    bool valid = false;
    double releasedAt = 0.0;
    Vec2 position{0.0f};
    int count = 0;
  };

  // False when the event must wait for the next frame.
  bool apply(const Event& e, double time, std::vector<int>& fingersChanged,
             std::vector<int>& keysChanged, std::vector<int>& buttonsChanged);
  Finger* finger(int id);
  int tapCountAt(Vec2 position, double time) const;

  std::vector<Event> pending_;
  std::vector<Finger> fingers_;
  RawInputState held_;
  LastTap lastTap_;
};

}  // namespace platform

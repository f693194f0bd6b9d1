// SdlInputScript: a script's device events (a tour's clicks, touches, keys, wheel turns and
// accelerometer readings) pushed into SDL's event queue as the window's own events, so that a
// tour played in a window goes through the same path as a person at it: the event pump, the
// window's input source, its coordinates. Fingers come from a touch device of their own
// (kInjectedTouchDevice), readings from a sensor of their own (kInjectedSensor), cancels as
// the input source's own user event (SDL has none for them). Main thread only; the input
// source must outlive it.
#pragma once

#include <map>

#include "platform/drivers/sdl/SdlInput.h"
#include "platform/input/InputScript.h"

namespace platform {

class SdlInputScript final : public InputScript {
 public:
  explicit SdlInputScript(SdlInput& input) : input_(input) {}

  void pressTouch(int fingerId, Vec2 position) override;
  void moveTouch(int fingerId, Vec2 position) override;
  void releaseTouch(int fingerId) override;
  void cancelTouch(int fingerId) override;
  void pressKey(Key key) override;
  void releaseKey(Key key) override;
  void pressMouse(int button) override;
  void releaseMouse(int button) override;
  void moveMouse(Vec2 position) override;
  void scrollMouse(Vec2 notches) override;
  void setAcceleration(Vec3 g) override;

  // Events SDL's queue refused (full, or SDL not running); each one is lost input.
  int refused() const { return refused_; }

 private:
  void finger(std::uint32_t type, int fingerId, Vec2 position);
  void key(Key key, bool down);
  void mouseButton(int button, bool down);

  SdlInput& input_;
  std::map<int, Vec2> fingers_;  // where each finger the script holds down is
  Vec2 mouse_{0.0f, 0.0f};
  int refused_ = 0;
};

}  // namespace platform

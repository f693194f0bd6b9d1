// InputScript: what a script of input (a tour) does to the device: fingers pressed, moved and
// lifted, keys, mouse buttons, the mouse's position and wheel, the accelerometer. Each call is
// one device event, queued for the frames to come in the order given, as ScriptedInput takes
// them. The input service's own ScriptedInput is the script of a headless run; a windowed run
// may hand the events to its window system instead, so that they come back through the same
// path as a person's. Positions are pixels from the bottom-left corner of the screen. Main
// thread only.
#pragma once

#include "platform/core/math/Vector.h"
#include "platform/input/Key.h"

namespace platform {

class InputScript {
 public:
  virtual ~InputScript() = default;

  virtual void pressTouch(int fingerId, Vec2 position) = 0;
  virtual void moveTouch(int fingerId, Vec2 position) = 0;
  virtual void releaseTouch(int fingerId) = 0;
  virtual void cancelTouch(int fingerId) = 0;
  // A press now and a release on the next frame.
  void tap(int fingerId, Vec2 position) {
    pressTouch(fingerId, position);
    releaseTouch(fingerId);
  }

  virtual void pressKey(Key key) = 0;
  virtual void releaseKey(Key key) = 0;
  virtual void pressMouse(int button) = 0;  // 0 left, 1 right, 2 middle
  virtual void releaseMouse(int button) = 0;
  virtual void moveMouse(Vec2 position) = 0;
  // The wheel turned by `notches` (x to the right, y away from the person: up).
  virtual void scrollMouse(Vec2 notches) = 0;
  // The accelerometer's reading, in g along the device's axes.
  virtual void setAcceleration(Vec3 g) = 0;
};

}  // namespace platform

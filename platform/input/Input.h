// Input: the frame's touches, mouse, keys, named axes and accelerometer, plus what the
// application knows of the device (type, screen size, orientation). Sampled once per frame
// in the engine's input phase from an InputSource; everything read during the frame sees
// that sample. "Went down" means not held in the previous sample and held in this one.
//
// Named axes: "Mouse X" and "Mouse Y" are the mouse movement of this frame times
// kMouseAxisPerPixel (0.1 axis units per pixel). Any other name reads 0 and is logged once.
//
// Owned by the Engine (installInput); by default it reads its own ScriptedInput. Main
// thread only.
#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/input/InputSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/runtime/Application.h"

namespace platform {

class Log;

// The mouse as a pointer, beside touches (whose ids are their finger ids, 0 and up).
inline constexpr int kMousePointerId = -1;

class Input {
 public:
  static constexpr float kMouseAxisPerPixel = 0.1f;

  Input(const Application& application, Log& log);

  // The built-in scripted source; what tests and tours feed.
  ScriptedInput& scripted() { return scripted_; }
  // Reads from `source` from the next sample on (not owned); null returns to scripted().
  void setSource(InputSource* source) { source_ = source != nullptr ? source : &scripted_; }
  // Where scripts (tours) send their device events: scripted() unless a host routes them
  // elsewhere (a window system, so that they come back as its events).
  InputScript& script() { return *script_; }
  // Sends scripts' events to `script` (not owned); null returns them to scripted().
  void setScript(InputScript* script) { script_ = script != nullptr ? script : &scripted_; }
  // Takes the next frame's state from the source; the engine calls it in the input phase.
  void sample(double time);

  std::span<const Touch> touches() const { return current_.touches; }
  int touchCount() const { return static_cast<int>(current_.touches.size()); }
  // Touch i of this frame, in touch-down order; i must be below touchCount().
  const Touch& touch(int index) const { return current_.touches[index]; }
  // The touch of that finger this frame, or null.
  const Touch* touchById(int fingerId) const;

  bool mouseButton(int button) const;  // held
  bool mouseButtonDown(int button) const;
  bool mouseButtonUp(int button) const;
  Vec2 mousePosition() const { return current_.mousePosition; }
  Vec2 mouseDelta() const { return current_.mousePosition - previous_.mousePosition; }
  // Wheel notches turned this frame (+y away from the person).
  Vec2 mouseScrollDelta() const { return current_.scrollDelta; }

  bool key(Key k) const { return current_.keysHeld[keyIndex(k)]; }
  bool keyDown(Key k) const { return key(k) && !previous_.keysHeld[keyIndex(k)]; }
  bool keyUp(Key k) const { return !key(k) && previous_.keysHeld[keyIndex(k)]; }
  // Some key or mouse button went down this frame.
  bool anyKeyDown() const;

  float axis(std::string_view name);

  // Primary pointer held: a finger on the screen or the left mouse button down.
  bool primaryPointerHeld() const;

  Vec3 acceleration() const { return current_.acceleration; }

  DeviceType deviceType() const { return application_.deviceType(); }
  int screenWidth() const { return application_.screenWidth(); }
  int screenHeight() const { return application_.screenHeight(); }
  ScreenOrientation orientation() const { return application_.orientation(); }

 private:
  const Application& application_;
  Log& log_;
  ScriptedInput scripted_;
  InputSource* source_ = &scripted_;
  InputScript* script_ = &scripted_;
  RawInputState previous_;
  RawInputState current_;
  std::set<std::string, std::less<>> unknownAxes_;
};

}  // namespace platform

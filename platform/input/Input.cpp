/*
 * Answers questions about input by comparing two samples, the current one and the one before. Held
 * states read the current sample alone; presses, releases and mouse movement come from the
 * difference, so sampling must happen once per frame.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"

namespace platform {

Input::Input(const Application& application, Log& log) : application_(application), log_(log) {}

// Swapping reuses the touch buffer, but leaves current_ holding the state from two samples ago, so
// the source has to write each field it answers for.
void Input::sample(double time) {
  std::swap(previous_, current_);
  current_.touches.clear();
  source_->fill(current_, time);
}

const Touch* Input::touchById(int fingerId) const {
  for (const Touch& t : current_.touches) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

// The range check comes first because indexing a bitset out of range is undefined.
bool Input::mouseButton(int button) const {
  return isMouseButton(button) && current_.mouseHeld[button];
}
bool Input::mouseButtonDown(int button) const {
  return isMouseButton(button) && current_.mouseHeld[button] && !previous_.mouseHeld[button];
}
bool Input::mouseButtonUp(int button) const {
  return isMouseButton(button) && !current_.mouseHeld[button] && previous_.mouseHeld[button];
}

bool Input::anyKeyDown() const {
  if ((current_.keysHeld & ~previous_.keysHeld).any()) return true;
  return (current_.mouseHeld & ~previous_.mouseHeld).any();
}

// A mouse moved 30 pixels right reads 3.0 on "Mouse X".
float Input::axis(std::string_view name) {
  if (name == "Mouse X") return mouseDelta().x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return mouseDelta().y * kMouseAxisPerPixel;
  if (unknownAxes_.insert(std::string(name)).second) {
    log_.warning("Input axis '" + std::string(name) + "' is not set up; it reads 0");
  }
  return 0.0f;
}

bool Input::primaryPointerHeld() const {
  for (const Touch& t : current_.touches) {
    if (t.down()) return true;
  }
  return mouseButton(0);
}

}  // namespace platform

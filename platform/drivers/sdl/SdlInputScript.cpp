/*
 * Turns scripted input calls into SDL events and pushes them onto SDL's queue under the input
 * source's window id. Positions arrive in drawable pixels with y pointing up; fingers leave as
 * fractions of the drawable and the mouse in window units, both with y pointing down. The finger
 * map and the last mouse position carry over between calls: a touch must be pressed before it can
 * be moved, released or cancelled, and a button event lands where moveMouse last put the pointer.
 * A push that does not return 1 adds to refused_.
 */
#include "platform/drivers/sdl/SdlInputScript.h"

#include <SDL.h>

#include <cmath>

#include "platform/drivers/sdl/SdlKeys.h"

namespace platform {

namespace {

// Scripts number the buttons 0 left, 1 right, 2 middle, while SDL counts left, middle, right from
// 1, so the number cannot be passed through. Other values fall back to left.
std::uint8_t sdlButtonOf(int button) {
  switch (button) {
    case 1:
      return SDL_BUTTON_RIGHT;
    case 2:
      return SDL_BUTTON_MIDDLE;
    default:
      return SDL_BUTTON_LEFT;
  }
}

}  // namespace

void SdlInputScript::finger(std::uint32_t type, int fingerId, Vec2 position) {
  const WindowGeometry& g = input_.geometry();
  SDL_Event e{};
  e.tfinger.type = type;
  e.tfinger.timestamp = SDL_GetTicks();
  e.tfinger.touchId = kInjectedTouchDevice;
  e.tfinger.fingerId = fingerId;
  e.tfinger.x = position.x / static_cast<float>(g.pixelWidth);
  // Flips y: in a drawable 800 pixels high, a position 200 up from the bottom becomes 1 - 0.25 =
  // 0.75 down from the top.
  e.tfinger.y = 1.0f - position.y / static_cast<float>(g.pixelHeight);
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
  e.tfinger.windowID = input_.windowId();
  if (SDL_PushEvent(&e) != 1) ++refused_;
}

void SdlInputScript::pressTouch(int fingerId, Vec2 position) {
  fingers_[fingerId] = position;
  finger(SDL_FINGERDOWN, fingerId, position);
}

void SdlInputScript::moveTouch(int fingerId, Vec2 position) {
  const auto it = fingers_.find(fingerId);
  // A finger that is not held sends nothing, so no motion goes out without a press before it.
  if (it == fingers_.end()) return;
  it->second = position;
  finger(SDL_FINGERMOTION, fingerId, position);
}

void SdlInputScript::releaseTouch(int fingerId) {
  const auto it = fingers_.find(fingerId);
  if (it == fingers_.end()) return;
  // The release reuses the last stored position, so it has to be sent before the entry is erased.
  finger(SDL_FINGERUP, fingerId, it->second);
  fingers_.erase(it);
}

void SdlInputScript::cancelTouch(int fingerId) {
  if (fingers_.erase(fingerId) == 0) return;
  SDL_Event e{};
  e.user.type = input_.cancelEventType();
  e.user.windowID = input_.windowId();
  e.user.code = fingerId;
  // The finger id travels in the event's code field. An event type of 0 is not pushed at all and
  // counts as refused.
  if (e.user.type == 0 || SDL_PushEvent(&e) != 1) ++refused_;
}

void SdlInputScript::key(Key key, bool down) {
  SDL_Event e{};
  e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.windowID = input_.windowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sdlKeycodeOf(key);
  // Looked up from the key code under the current layout, so the two fields describe the same key.
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  if (SDL_PushEvent(&e) != 1) ++refused_;
}

void SdlInputScript::pressKey(Key k) {
  key(k, true);
}
void SdlInputScript::releaseKey(Key k) {
  key(k, false);
}

void SdlInputScript::mouseButton(int button, bool down) {
  const WindowGeometry& g = input_.geometry();
  SDL_Event e{};
  e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.timestamp = SDL_GetTicks();
  e.button.windowID = input_.windowId();
  e.button.button = sdlButtonOf(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // Window units per drawable pixel. With a 400x300 window over an 800x600 drawable both factors
  // are 0.5, and a mouse at (200, 150) is sent as (100, 300 - 75 = 225).
  const float sx = static_cast<float>(g.windowWidth) / static_cast<float>(g.pixelWidth);
  const float sy = static_cast<float>(g.windowHeight) / static_cast<float>(g.pixelHeight);
  e.button.x = static_cast<Sint32>(std::lround(mouse_.x * sx));
  e.button.y = static_cast<Sint32>(std::lround(static_cast<float>(g.windowHeight) - mouse_.y * sy));
  if (SDL_PushEvent(&e) != 1) ++refused_;
}

void SdlInputScript::pressMouse(int button) {
  mouseButton(button, true);
}
void SdlInputScript::releaseMouse(int button) {
  mouseButton(button, false);
}

void SdlInputScript::moveMouse(Vec2 position) {
  const WindowGeometry& g = input_.geometry();
  const float sx = static_cast<float>(g.windowWidth) / static_cast<float>(g.pixelWidth);
  const float sy = static_cast<float>(g.windowHeight) / static_cast<float>(g.pixelHeight);
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.timestamp = SDL_GetTicks();
  e.motion.windowID = input_.windowId();
  e.motion.x = static_cast<Sint32>(std::lround(position.x * sx));
  e.motion.y = static_cast<Sint32>(std::lround(static_cast<float>(g.windowHeight) - position.y * sy));
  e.motion.xrel = static_cast<Sint32>(std::lround((position.x - mouse_.x) * sx));
  // The operands are swapped against xrel because y changes direction. Both differences need the
  // old mouse_, so it is replaced after them.
  e.motion.yrel = static_cast<Sint32>(std::lround((mouse_.y - position.y) * sy));
  mouse_ = position;
  if (SDL_PushEvent(&e) != 1) ++refused_;
}

void SdlInputScript::scrollMouse(Vec2 notches) {
  SDL_Event e{};
  e.wheel.type = SDL_MOUSEWHEEL;
  e.wheel.timestamp = SDL_GetTicks();
  e.wheel.windowID = input_.windowId();
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.x = static_cast<Sint32>(std::lround(notches.x));
  e.wheel.y = static_cast<Sint32>(std::lround(notches.y));
  // The whole-number fields lose small turns: 0.4 of a notch rounds to 0 there and survives only
  // here.
  e.wheel.preciseX = notches.x;
  e.wheel.preciseY = notches.y;
  if (SDL_PushEvent(&e) != 1) ++refused_;
}

void SdlInputScript::setAcceleration(Vec3 g) {
  SDL_Event e{};
  e.sensor.type = SDL_SENSORUPDATE;
  e.sensor.timestamp = SDL_GetTicks();
  e.sensor.which = kInjectedSensor;
  // SDL's accelerometer reads in m/s² and shows a resting device pushed away from the ground, so
  // the sign turns: an input of (0, -1, 0) is sent as about +9.81 on y.
  e.sensor.data[0] = -g.x * SDL_STANDARD_GRAVITY;
  e.sensor.data[1] = -g.y * SDL_STANDARD_GRAVITY;
  e.sensor.data[2] = -g.z * SDL_STANDARD_GRAVITY;
  if (SDL_PushEvent(&e) != 1) ++refused_;
}

}  // namespace platform

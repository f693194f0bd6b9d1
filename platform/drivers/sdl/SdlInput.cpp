/*
 * Turns SDL events into calls on a queue of input, which fill() then hands to the frames. handle()
 * sorts each event by type, converts its position to drawable pixels and gives fingers small slot
 * numbers in place of SDL's ids. Real fingers and the two played with the mouse draw their slots
 * from the same usedSlots_ list, so they never share one. Tilt keys only set flags in handle();
 * the angles move in fill(), which knows the time. setGeometry() has to follow the window's size,
 * since each conversion reads it.
 */
#include "platform/drivers/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/drivers/sdl/SdlKeys.h"

namespace platform {

namespace {

// SDL numbers the middle button before the right one, while here right is 1 and middle is 2. Other
// buttons give -1, which handle() takes without queueing anything.
int mouseButtonOf(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

}  // namespace

SdlInput::SdlInput(std::uint32_t windowId) : windowId_(windowId) {}

// The sensor is closed in the body because the members, sensors_ among them, are destroyed only
// after it.
SdlInput::~SdlInput() {
  if (sensor_ != nullptr) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
}

// Sizes are kept at 1 or more, so a window reported with no size cannot make fromWindow() divide
// by zero.
void SdlInput::setGeometry(const WindowGeometry& geometry) {
  geometry_ = geometry;
  geometry_.windowWidth = std::max(geometry_.windowWidth, 1);
  geometry_.windowHeight = std::max(geometry_.windowHeight, 1);
  geometry_.pixelWidth = std::max(geometry_.pixelWidth, 1);
  geometry_.pixelHeight = std::max(geometry_.pixelHeight, 1);
}

// Calling again is harmless: an open sensor returns at once and the subsystem object is made only
// once. An accelerometer that will not open is passed over for the next.
bool SdlInput::openAccelerometer() {
  if (sensor_ != nullptr) return true;
  if (!sensors_) sensors_ = std::make_unique<SdlSubsystem>(SDL_INIT_SENSOR);
  if (!sensors_->ok()) return false;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
    SDL_Sensor* sensor = SDL_SensorOpen(i);
    if (sensor == nullptr) continue;
    sensor_ = sensor;
    // Events carry the instance id, not the index used to open the sensor, so this is what
    // handle() compares.
    sensorId_ = SDL_SensorGetInstanceID(sensor);
    return true;
  }
  return false;
}

std::uint32_t SdlInput::cancelEventType() {
  if (cancelEvent_ == 0) {
    const std::uint32_t type = SDL_RegisterEvents(1);
    // SDL answers -1 when it has no event types left. cancelEvent_ then stays 0, which handle()
    // treats as no cancel type, and the next call tries again.
    if (type != static_cast<std::uint32_t>(-1)) cancelEvent_ = type;
  }
  return cancelEvent_;
}

bool SdlInput::forThisWindow(std::uint32_t windowId) const {
  return windowId_ == 0 || windowId == windowId_;
}

// Scales points to pixels and turns y upwards. In a 1280x720 window with a 2560x1440 drawable,
// (100, 20) becomes (200, 1400).
Vec2 SdlInput::fromWindow(float x, float y) const {
  const float sx = static_cast<float>(geometry_.pixelWidth) / static_cast<float>(geometry_.windowWidth);
  const float sy =
      static_cast<float>(geometry_.pixelHeight) / static_cast<float>(geometry_.windowHeight);
  return {x * sx, (static_cast<float>(geometry_.windowHeight) - y) * sy};
}

// SDL gives touches as fractions of the window from its top-left corner, so y 0.25 on a drawable
// 1440 high becomes 1080.
Vec2 SdlInput::fromTouch(float x, float y) const {
  return {x * static_cast<float>(geometry_.pixelWidth),
          (1.0f - y) * static_cast<float>(geometry_.pixelHeight)};
}

// The lowest number not in use: with 0 and 2 taken it gives 1.
int SdlInput::freeSlot() const {
  int slot = 0;
  while (std::find(usedSlots_.begin(), usedSlots_.end(), slot) != usedSlots_.end()) ++slot;
  return slot;
}

// A finger is known by device and id together, as two devices may use the same id. Without add, an
// unknown finger gives -1 and takes no slot.
int SdlInput::slotFor(std::int64_t device, std::int64_t id, bool add) {
  for (const Finger& f : fingers_) {
    if (f.device == device && f.id == id) return f.slot;
  }
  if (!add) return -1;
  const int slot = freeSlot();
  fingers_.push_back({device, id, slot});
  usedSlots_.push_back(slot);
  return slot;
}

void SdlInput::releaseSlot(int slot) {
  std::erase_if(fingers_, [slot](const Finger& f) { return f.slot == slot; });
  std::erase(usedSlots_, slot);
}

// For a pinch the mouse is mirrored through the middle of the drawable: at 1280x720, (800, 400)
// gives (480, 320).
Vec2 SdlInput::secondFinger() const {
  if (twoFingers_ == TwoFingers::Pan) return mouse_ + Vec2(kPanSpread, 0.0f);
  const Vec2 middle(static_cast<float>(geometry_.pixelWidth) * 0.5f,
                    static_cast<float>(geometry_.pixelHeight) * 0.5f);
  return middle * 2.0f - mouse_;
}

// The kind is set first because secondFinger() reads it. Each slot is marked used before the next
// is sought, or both fingers would get the same number.
void SdlInput::startTwoFingers(TwoFingers kind) {
  twoFingers_ = kind;
  for (int& slot : twoFingerSlots_) {
    slot = freeSlot();
    usedSlots_.push_back(slot);
  }
  queue_.pressTouch(twoFingerSlots_[0], mouse_);
  queue_.pressTouch(twoFingerSlots_[1], secondFinger());
}

void SdlInput::moveTwoFingers() {
  queue_.moveTouch(twoFingerSlots_[0], mouse_);
  queue_.moveTouch(twoFingerSlots_[1], secondFinger());
}

// Does nothing when no played fingers are down, so releaseAll() can call it freely.
void SdlInput::endTwoFingers(bool cancel) {
  if (twoFingers_ == TwoFingers::None) return;
  for (int slot : twoFingerSlots_) {
    if (cancel) {
      queue_.cancelTouch(slot);
    } else {
      queue_.releaseTouch(slot);
    }
    std::erase(usedSlots_, slot);
  }
  twoFingers_ = TwoFingers::None;
}

// Returns true when the key was used for tilting and must not reach the ordinary keys. Return and
// the arrows count only with Alt, the keypad keys without it.
bool SdlInput::handleTiltKey(int keycode, std::uint16_t mods, bool down) {
  if (hasAccelerometer()) return false;
  const bool alt = alt_ || (mods & KMOD_ALT) != 0;
  int tilt = -1;
  bool level = false;
  switch (keycode) {
    case SDLK_KP_8:
      tilt = TiltUp;
      break;
    case SDLK_KP_2:
      tilt = TiltDown;
      break;
    case SDLK_KP_4:
      tilt = TiltLeft;
      break;
    case SDLK_KP_6:
      tilt = TiltRight;
      break;
    case SDLK_KP_5:
      level = true;
      break;
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT: {
      const Tilt arrow = keycode == SDLK_UP     ? TiltUp
                         : keycode == SDLK_DOWN ? TiltDown
                         : keycode == SDLK_LEFT ? TiltLeft
                                                : TiltRight;
      // Alt may be let go before the arrow: the tilt stops, and the arrow's release goes on
      // to the keys, where it changes nothing if the arrow was the tilt's.
      if (!down) {
        tiltHeld_[arrow] = false;
        return false;
      }
      if (alt) tilt = arrow;
      break;
    }
    case SDLK_RETURN:
      level = alt;
      break;
    default:
      break;
  }
  if (level) {
    if (down) {
      pitch_ = 0.0f;
      roll_ = 0.0f;
      // Marks the tilt as changed though no key is held, so the next updateTilt() sends the
      // levelled acceleration.
      tilted_ = true;
    }
    return true;
  }
  if (tilt < 0) return false;
  tiltHeld_[static_cast<std::size_t>(tilt)] = down;
  if (down) tilted_ = true;
  return true;
}

void SdlInput::updateTilt(double time) {
  // The first fill moves nothing, and a long pause counts as 0.1 seconds at most, so one fill
  // tilts by no more than 6 degrees.
  const double dt = lastFill_ < 0.0 ? 0.0 : std::clamp(time - lastFill_, 0.0, 0.1);
  lastFill_ = time;
  if (!tilted_) return;
  // Opposite keys held together give 0 and cancel out.
  const auto axis = [this](Tilt plus, Tilt minus) {
    return static_cast<float>(tiltHeld_[plus]) - static_cast<float>(tiltHeld_[minus]);
  };
  const float step = kTiltDegreesPerSecond * static_cast<float>(dt);
  pitch_ = std::clamp(pitch_ + axis(TiltUp, TiltDown) * step, -kMaxTiltDegrees, kMaxTiltDegrees);
  roll_ = std::clamp(roll_ + axis(TiltRight, TiltLeft) * step, -kMaxTiltDegrees, kMaxTiltDegrees);
  const float p = pitch_ * kDegreesToRadians;
  const float r = roll_ * kDegreesToRadians;
  // Gravity as a vector of length 1: level gives (0, -1, 0), and a roll of 30 degrees alone gives
  // about (0.5, -0.87, 0).
  queue_.setAcceleration(
      {std::sin(r) * std::cos(p), -std::cos(r) * std::cos(p), -std::sin(p)});
  // With no key held this is the last update sent; the angles stay where they are until a key
  // changes them.
  tilted_ = std::any_of(tiltHeld_.begin(), tiltHeld_.end(), [](bool held) { return held; });
}

bool SdlInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID || !forThisWindow(e.motion.windowID)) return false;
      mouse_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      queue_.moveMouse(mouse_);
      if (twoFingers_ != TwoFingers::None) moveTwoFingers();
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || !forThisWindow(e.button.windowID)) return false;
      const int button = mouseButtonOf(e.button.button);
      if (button < 0) return true;
      // The position is queued before the button, so the press lands where the click happened even
      // if no motion event came first.
      mouse_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      queue_.moveMouse(mouse_);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (button == 0 && down) {
        const SDL_Keymod mods = SDL_GetModState();
        // Either the tracked key or SDL's own modifier state is enough. Ctrl is tested first, so
        // Ctrl and Shift together pinch.
        if (ctrl_ || (mods & KMOD_CTRL) != 0) {
          startTwoFingers(TwoFingers::Pinch);
          return true;
        }
        if (shift_ || (mods & KMOD_SHIFT) != 0) {
          startTwoFingers(TwoFingers::Pan);
          return true;
        }
      }
      // Decided by the fingers being down, not by the modifier, which may have been let go
      // already. The mouse button was never pressed in the queue, so it is not released there.
      if (button == 0 && !down && twoFingers_ != TwoFingers::None) {
        endTwoFingers(false);
        return true;
      }
      if (down) {
        queue_.pressMouse(button);
      } else {
        queue_.releaseMouse(button);
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || !forThisWindow(e.wheel.windowID)) return false;
      const float sense = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      queue_.scrollMouse(Vec2(e.wheel.preciseX, e.wheel.preciseY) * sense);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (!forThisWindow(e.key.windowID)) return false;
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Keycode code = e.key.keysym.sym;
      // Modifiers are noted before the tilt keys are looked at, and then go on to be ordinary keys
      // as well.
      if (code == SDLK_LCTRL || code == SDLK_RCTRL) ctrl_ = down;
      if (code == SDLK_LSHIFT || code == SDLK_RSHIFT) shift_ = down;
      if (code == SDLK_LALT || code == SDLK_RALT) alt_ = down;
      if (e.key.repeat != 0) return true;
      if (handleTiltKey(code, e.key.keysym.mod, down)) return true;
      const std::optional<Key> key = keyFromSdl(code);
      if (!key) return true;
      if (down) {
        queue_.pressKey(*key);
      } else {
        queue_.releaseKey(*key);
      }
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& t = e.tfinger;
      if (t.touchId == SDL_MOUSE_TOUCHID || !forThisWindow(t.windowID)) return false;
      const Vec2 at = fromTouch(t.x, t.y);
      // Only a finger going down may take a new slot.
      const int slot = slotFor(t.touchId, t.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return true;  // a finger that went down before this window heard it
      if (e.type == SDL_FINGERDOWN) {
        queue_.pressTouch(slot, at);
      } else if (e.type == SDL_FINGERMOTION) {
        queue_.moveTouch(slot, at);
      } else {
        // The lifting position is queued first, so the touch ends where the finger left; the slot
        // is freed last, once the queue has its release.
        queue_.moveTouch(slot, at);
        queue_.releaseTouch(slot);
        releaseSlot(slot);
      }
      return true;
    }
    case SDL_SENSORUPDATE: {
      // Injected readings are taken even with no sensor open; real ones only from the sensor
      // opened here.
      if (e.sensor.which != kInjectedSensor && (sensor_ == nullptr || e.sensor.which != sensorId_)) {
        return false;
      }
      // SDL reads metres per second squared pointing away from the earth; the input module
      // reads gravity in g.
      const float g = 1.0f / SDL_STANDARD_GRAVITY;
      queue_.setAcceleration({-e.sensor.data[0] * g, -e.sensor.data[1] * g, -e.sensor.data[2] * g});
      return true;
    }
    default:
      // The type is known only at run time, so it cannot be a case label. A cancel for an unknown
      // finger is taken and ignored.
      if (cancelEvent_ != 0 && e.type == cancelEvent_ && forThisWindow(e.user.windowID)) {
        const int slot = slotFor(kInjectedTouchDevice, e.user.code, false);
        if (slot >= 0) {
          queue_.cancelTouch(slot);
          releaseSlot(slot);
        }
        return true;
      }
      return false;
  }
}

// The played fingers go first, while twoFingers_ still says they are down; they are not in
// fingers_, so the loop would miss them. Keys and buttons are released whether held or not. The
// modifier flags are cleared because their key-up events may go to another window.
void SdlInput::releaseAll() {
  endTwoFingers(true);
  for (const Finger& f : fingers_) queue_.cancelTouch(f.slot);
  fingers_.clear();
  usedSlots_.clear();
  for (std::size_t k = 0; k < kKeyCount; ++k) queue_.releaseKey(static_cast<Key>(k));
  for (int b = 0; b < kMouseButtonCount; ++b) queue_.releaseMouse(b);
  tiltHeld_.fill(false);
  ctrl_ = shift_ = alt_ = false;
}

void SdlInput::fill(RawInputState& state, double time) {
  // Tilt comes first, so its acceleration is in the queue before this frame is filled.
  updateTilt(time);
  queue_.fill(state, time);
}

}  // namespace platform

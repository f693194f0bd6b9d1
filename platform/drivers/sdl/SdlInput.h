// SdlInput: the input source of a windowed run, made from SDL's events: the mouse (buttons,
// motion, wheel), the keys the input module knows, fingers on a touch screen, and the
// accelerometer. Events are queued as they arrive and handed to the frames in order, as
// ScriptedInput hands a script's, so a click shorter than a frame is still seen down for one
// frame, and touches get their phases and tap counts the same way.
//
// A desktop has no second finger and often no accelerometer, so both are played on the mouse
// and the keyboard:
// - the left button with Ctrl held puts two fingers down, the mouse's and its mirror image
//   through the middle of the window: moving the mouse pinches and turns;
// - the left button with Shift held puts two fingers down side by side, kPanSpread pixels
//   apart, that move together: a two-finger pan;
// - without an accelerometer, the keypad's 8, 2, 4 and 6 (or Alt with the arrows) tilt a
//   virtual device at kTiltDegreesPerSecond, up to kMaxTiltDegrees, and keypad 5 (or Alt with
//   Return) lays it flat again. With one, its readings are the acceleration and the tilt keys
//   are ordinary keys.
//
// Positions are pixels of the drawable from its bottom-left corner; the window's own
// coordinates (points, y down) are scaled by setGeometry(). Events synthesised by SDL for
// another kind of device (mouse events made from touches, touches made from the mouse) are
// left out, so nothing is seen twice. Owned by the host that runs the window; its events come
// from the window's event pump. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drivers/sdl/SdlSubsystem.h"

#include "platform/input/InputSource.h"
#include "platform/input/ScriptedInput.h"

union SDL_Event;

namespace platform {

// The size of a window in its own coordinates and of its drawable in pixels.
struct WindowGeometry {
  int windowWidth = 1280;
  int windowHeight = 720;
  int pixelWidth = 1280;
  int pixelHeight = 720;
};

// The touch device and the sensor that injected events claim to come from.
inline constexpr std::int64_t kInjectedTouchDevice = 0x6b697461;  // "kita"
inline constexpr std::int32_t kInjectedSensor = -0x6b697461;

class SdlInput final : public InputSource {
 public:
  static constexpr float kPanSpread = 120.0f;
  static constexpr float kTiltDegreesPerSecond = 60.0f;
  static constexpr float kMaxTiltDegrees = 80.0f;

  // Hears the events of the window `windowId`; 0 hears every window's (tests).
  explicit SdlInput(std::uint32_t windowId = 0);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  std::uint32_t windowId() const { return windowId_; }
  const WindowGeometry& geometry() const { return geometry_; }
  void setGeometry(const WindowGeometry& geometry);

  // Opens SDL's sensors and the first accelerometer among them, if any; true when one is
  // open. Without one the keys tilt the virtual device.
  bool openAccelerometer();
  bool hasAccelerometer() const { return sensor_ != nullptr; }

  // Takes one event; false when it is not an input event of this window.
  bool handle(const SDL_Event& event);
  // The window lost the keyboard: what is held is let go and fingers are cancelled, so no key
  // stays down while the person is elsewhere.
  void releaseAll();

  // SDL has no event for a touch the system cancelled; a script's cancels come as a user
  // event of this type (registered with SDL the first time it is asked for), whose code is
  // the finger's id on kInjectedTouchDevice.
  std::uint32_t cancelEventType();

  void fill(RawInputState& state, double time) override;

  // The virtual device's tilt in degrees: about the device's x axis (top away from the
  // person) and its z axis (right side down).
  float pitchDegrees() const { return pitch_; }
  float rollDegrees() const { return roll_; }

 private:
  enum class TwoFingers { None, Pinch, Pan };
  enum Tilt { TiltUp, TiltDown, TiltLeft, TiltRight, kTiltKeys };
  struct Finger {
    std::int64_t device = 0;
    std::int64_t id = 0;
    int slot = -1;  // the finger id the input module sees
  };

  bool forThisWindow(std::uint32_t windowId) const;
  Vec2 fromWindow(float x, float y) const;
  Vec2 fromTouch(float x, float y) const;
  int slotFor(std::int64_t device, std::int64_t id, bool add);
  void releaseSlot(int slot);
  int freeSlot() const;
  void startTwoFingers(TwoFingers kind);
  void moveTwoFingers();
  void endTwoFingers(bool cancel);
  Vec2 secondFinger() const;
  bool handleTiltKey(int keycode, std::uint16_t mods, bool down);
  void updateTilt(double time);

  std::uint32_t windowId_;
  WindowGeometry geometry_;
  ScriptedInput queue_;
  std::vector<Finger> fingers_;
  std::vector<int> usedSlots_;
  Vec2 mouse_{0.0f, 0.0f};
  bool ctrl_ = false;
  bool shift_ = false;
  bool alt_ = false;
  TwoFingers twoFingers_ = TwoFingers::None;
  std::array<int, 2> twoFingerSlots_{-1, -1};
  std::unique_ptr<SdlSubsystem> sensors_;
  void* sensor_ = nullptr;  // SDL_Sensor*
  std::int32_t sensorId_ = -1;
  std::uint32_t cancelEvent_ = 0;
  std::array<bool, kTiltKeys> tiltHeld_{};
  bool tilted_ = false;
  float pitch_ = 0.0f;
  float roll_ = 0.0f;
  double lastFill_ = -1.0;
};

}  // namespace platform

// Application: what the program knows of the device and the run: quit requests, pause and
// resume, screen orientation, device type and screen size. Quitting is a request: at the
// end of the frame every component hears onApplicationQuit, then the run ends. The host of
// the run sets the screen size and orientation; an engine without one (a test) keeps
// 1280×720 in AutoRotation.
#pragma once

#include <functional>

#include "platform/core/Notification.h"
#include "platform/core/registry/ValueCodec.h"

namespace platform {

enum class ScreenOrientation {
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  AutoRotation
};
enum class DeviceType { Handheld, Desktop, Console, Unknown };

// Scene data names orientations and device types.
template <>
struct EnumNames<ScreenOrientation> {
  static constexpr std::array<std::string_view, 5> names{
      "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "AutoRotation"};
};
template <>
struct EnumNames<DeviceType> {
  static constexpr std::array<std::string_view, 4> names{"Handheld", "Desktop", "Console",
                                                         "Unknown"};
};

class Application {
 public:
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  bool isQuitting() const { return quitting_; }

  bool isPaused() const { return paused_; }
  // Pauses or resumes the run; components hear onApplicationPause when the state changes.
  void setPaused(bool pause);

  ScreenOrientation orientation() const { return orientation_; }
  void setOrientation(ScreenOrientation o) { orientation_ = o; }
  DeviceType deviceType() const { return deviceType_; }
  void setDeviceType(DeviceType d) { deviceType_ = d; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void setScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

  // Raised with the new pause state, before components hear of it.
  Notification<bool> paused;

  // For the engine.
  void setPauseListener(std::function<void(bool)> listener) {
    pauseListener_ = std::move(listener);
  }
  void markQuitting() { quitting_ = true; }

 private:
  bool quitRequested_ = false;
  bool quitting_ = false;
  bool paused_ = false;
  ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
  DeviceType deviceType_ = DeviceType::Desktop;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
  std::function<void(bool)> pauseListener_;
};

}  // namespace platform

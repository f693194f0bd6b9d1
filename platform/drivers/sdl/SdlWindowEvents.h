// SdlWindowEvents: the event pump of one SDL window, as the window host asks for it. Each call
// reads every waiting SDL event: the window's closing, its new drawable size and its keyboard
// focus are reported; input events go to the window's SdlInput (whose geometry follows the
// window), and a playback device going away is told to whoever plays the sound. The window
// itself is made elsewhere (the GL driver makes it with its context); this only hears it by
// its id. Main thread only; the input source must outlive it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/host/Window.h"

namespace platform {

class SdlInput;

class SdlWindowEvents final : public Window {
 public:
  // The window `windowId` (SDL_GetWindowID). `input` may be null.
  SdlWindowEvents(std::uint32_t windowId, SdlInput* input);

  WindowEvents pollEvents() override;
  void waitForEvents(double seconds) override;
  ScreenSize size() const override;
  // Handheld on a phone's or tablet's system, else Desktop, unless set.
  DeviceType deviceType() const override;
  void setDeviceType(DeviceType type) { deviceType_ = type; }

  // Hears the id of each playback device that SDL reports removed.
  void onAudioDeviceRemoved(std::function<void(std::uint32_t)> listener) {
    audioRemoved_ = std::move(listener);
  }

 private:
  void updateGeometry();

  std::uint32_t windowId_;
  SdlInput* input_;
  std::optional<DeviceType> deviceType_;
  ScreenSize size_;
  std::function<void(std::uint32_t)> audioRemoved_;
};

}  // namespace platform

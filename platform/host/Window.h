// Window: what a windowed run needs of its window system, asked once a frame by the window
// host: the events since the last frame that are the run's business (a close, a new size, the
// keyboard's focus coming or going; input events go to the window's own input source as they
// are read), the drawable's size, and a way to sleep until something happens. Implemented by a
// driver (SDL); owned by whoever made the window, which outlives the host's run. Main thread.
#pragma once

#include <optional>

#include "platform/host/Screen.h"

namespace platform {

struct WindowEvents {
  bool closeRequested = false;        // the person closed the window (or the system asked)
  std::optional<ScreenSize> resized;  // the drawable's new size, when it changed
  std::optional<bool> focused;        // the keyboard's focus, when it changed
};

class Window {
 public:
  virtual ~Window() = default;
  // Reads every event waiting.
  virtual WindowEvents pollEvents() = 0;
  // Sleeps until an event arrives or `seconds` pass.
  virtual void waitForEvents(double seconds) = 0;
  // The drawable's size in pixels.
  virtual ScreenSize size() const = 0;
  // What kind of device the window is on.
  virtual DeviceType deviceType() const { return DeviceType::Desktop; }
};

}  // namespace platform

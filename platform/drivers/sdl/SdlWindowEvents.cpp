/*
 * Drains SDL's queue into one summary per poll, so repeated events collapse: the last focus change
 * wins and a close request sticks. The constructor and later size changes share updateGeometry,
 * which refreshes the cached size and the input source together. Events the pump does not name go
 * to the input source.
 */
#include "platform/drivers/sdl/SdlWindowEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/drivers/sdl/SdlInput.h"

namespace platform {

SdlWindowEvents::SdlWindowEvents(std::uint32_t windowId, SdlInput* input)
    : windowId_(windowId), input_(input) {
  updateGeometry();
}

void SdlWindowEvents::updateGeometry() {
  SDL_Window* window = SDL_GetWindowFromID(windowId_);
  if (window == nullptr) return;
  WindowGeometry g;
  SDL_GetWindowSize(window, &g.windowWidth, &g.windowHeight);
  SDL_GetWindowSizeInPixels(window, &g.pixelWidth, &g.pixelHeight);
  // A drawable of 0 by 0 is kept as 1 by 1.
  size_ = {std::clamp(g.pixelWidth, 1, kMaxScreenSide), std::clamp(g.pixelHeight, 1, kMaxScreenSide)};
  if (input_ != nullptr) input_->setGeometry(g);
}

WindowEvents SdlWindowEvents::pollEvents() {
  WindowEvents out;
  SDL_Event e;
  while (SDL_PollEvent(&e) == 1) {
    switch (e.type) {
      case SDL_QUIT:
        out.closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != windowId_) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out.closeRequested = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const ScreenSize before = size_;
            updateGeometry();
            // Compared after clamping, so a change that leaves the clamped size the same is not
            // reported as a resize.
            if (size_ != before) out.resized = size_;
            break;
          }
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key releases made while another window has the focus do not arrive here, so held
            // input is let go now.
            if (input_ != nullptr) input_->releaseAll();
            out.focused = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.focused = true;
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (input_ != nullptr) input_->releaseAll();
        out.focused = false;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        out.focused = true;
        break;
      case SDL_AUDIODEVICEREMOVED:
        // For a removal, SDL puts the opened device's id in which, not a list index. Capture
        // devices are passed over.
        if (e.adevice.iscapture == 0 && audioRemoved_) audioRemoved_(e.adevice.which);
        break;
      default:
        if (input_ != nullptr) input_->handle(e);
        break;
    }
  }
  return out;
}

void SdlWindowEvents::waitForEvents(double seconds) {
  // Rounded up so that a short wait does not become a busy loop: 0.0004 s waits 1 ms. Negative
  // times wait 0, and one call waits at most a second.
  const int ms = static_cast<int>(std::clamp(std::ceil(seconds * 1000.0), 0.0, 1000.0));
  SDL_WaitEventTimeout(nullptr, ms);
  // Looking without taking leaves SDL's end-of-poll marker in the queue, which would hold
  // back what is pushed before the next poll (a tour's events) by one frame.
  SDL_FlushEvent(SDL_POLLSENTINEL);
}

ScreenSize SdlWindowEvents::size() const {
  return size_;
}

DeviceType SdlWindowEvents::deviceType() const {
  if (deviceType_) return *deviceType_;
  const std::string_view system = SDL_GetPlatform();
  return system == "Android" || system == "iOS" ? DeviceType::Handheld : DeviceType::Desktop;
}

}  // namespace platform

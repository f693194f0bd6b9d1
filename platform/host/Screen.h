// The screen a host shows a run on: its size in pixels and its orientation, which the host
// sets on the engine's Application before any scene wakes. Unless told otherwise a screen
// taller than wide is in portrait orientation and any other (a square one too) in
// landscape-left, the way a device held on its side with the home side to the right shows
// landscape. Plain values; any thread.
#pragma once

#include <optional>
#include <string_view>

#include "platform/runtime/Application.h"

namespace platform {

// The largest side a screen size may have: the texture size every GPU back end can make.
inline constexpr int kMaxScreenSide = 16384;

struct ScreenSize {
  int width = 1280;
  int height = 720;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

struct ScreenSetup {
  ScreenSize size;
  std::optional<ScreenOrientation> orientation;  // unset: orientationFor(size)
};

// Portrait when taller than wide, else LandscapeLeft.
ScreenOrientation orientationFor(ScreenSize size);

// The orientation the setup asks for, or the one its size implies.
ScreenOrientation orientationOf(const ScreenSetup& setup);

// Sets the screen size and orientation of `application`.
void applyScreen(const ScreenSetup& setup, Application& application);

// Reads "WxH" (decimal digits, a lowercase x, each side 1 to kMaxScreenSide); nothing
// otherwise, signs and spaces included.
std::optional<ScreenSize> parseScreenSize(std::string_view text);

}  // namespace platform

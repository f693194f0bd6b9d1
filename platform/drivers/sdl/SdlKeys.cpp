/*
 * Translates letters and digits by their offset from the first of the run, and the remaining keys
 * case by case. The offsets need Key::A to Key::Z and Key::Digit0 to Key::Digit9 to stay
 * consecutive and in order: SDLK_c is 2 past SDLK_a, so it becomes the key 2 past Key::A.
 */
#include "platform/drivers/sdl/SdlKeys.h"

#include <SDL.h>

namespace platform {

std::optional<Key> keyFromSdl(std::int32_t keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
  }
  if (keycode >= SDLK_0 && keycode <= SDLK_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (keycode - SDLK_0));
  }
  switch (keycode) {
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    default:
      return std::nullopt;
  }
}

std::int32_t sdlKeycodeOf(Key key) {
  const int k = static_cast<int>(key);
  if (key >= Key::A && key <= Key::Z) return SDLK_a + (k - static_cast<int>(Key::A));
  if (key >= Key::Digit0 && key <= Key::Digit9) {
    return SDLK_0 + (k - static_cast<int>(Key::Digit0));
  }
  switch (key) {
    case Key::UpArrow:
      return SDLK_UP;
    case Key::DownArrow:
      return SDLK_DOWN;
    case Key::LeftArrow:
      return SDLK_LEFT;
    case Key::RightArrow:
      return SDLK_RIGHT;
    case Key::Space:
      return SDLK_SPACE;
    case Key::Escape:
      return SDLK_ESCAPE;
    default:
      // Return arrives here, as does a key with no case above, so a new Key needs its own case.
      return SDLK_RETURN;
  }
}

}  // namespace platform

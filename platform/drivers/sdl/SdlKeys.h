// The keys of the input module and SDL's key codes, both ways. Keys are matched by what they
// are labelled (SDL's key codes follow the keyboard's layout), so the key marked A is A on a
// French keyboard too. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input/Key.h"

namespace platform {

// The input module's key for an SDL key code (SDL_Keycode), or nothing for a key it does not
// track. The keypad's Enter is Return.
std::optional<Key> keyFromSdl(std::int32_t keycode);

// The SDL key code of a key.
std::int32_t sdlKeycodeOf(Key key);

}  // namespace platform

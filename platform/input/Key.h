// Key: the keyboard keys the input service tracks (letters, digits, arrows, space, escape,
// return). Plain values; kKeyCount sizes per-key tables.
#pragma once

#include <cstddef>

namespace platform {

enum class Key {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Space,
  Escape,
  Return,
  Count
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

inline constexpr std::size_t keyIndex(Key key) {
  return static_cast<std::size_t>(key);
}

}  // namespace platform

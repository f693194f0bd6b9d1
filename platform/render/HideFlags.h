// HideFlags: how tools treat an object made at run time: hidden from the scene views and
// never written to saved data. Plain bit flags; no state of their own.
#pragma once

#include <cstdint>

namespace platform {

enum class HideFlags : std::uint8_t {
  None = 0,
  Hidden = 1,    // not shown in the scene views or the hierarchy
  DontSave = 2,  // never written when scene data is saved
  HideAndDontSave = 3,
};

inline HideFlags operator|(HideFlags a, HideFlags b) {
  return static_cast<HideFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
inline bool hasFlag(HideFlags flags, HideFlags flag) {
  return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) ==
         static_cast<std::uint8_t>(flag);
}

}  // namespace platform

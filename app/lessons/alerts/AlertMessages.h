// The alert-message protocol: the one string an animation event hands to `Alert` on the
// components of the animated object. Receivers compare it with the words they know by
// exact, case-sensitive equality and ignore anything else; they never answer. The
// controller parameter names the staged lessons set live here too, written once.
#pragma once

#include <string_view>

namespace app::alerts {

inline constexpr std::string_view kStarted = "Started";
inline constexpr std::string_view kEnded = "Ended";
inline constexpr std::string_view kPause = "pause";
inline constexpr std::string_view kOpaque = "OP";
inline constexpr std::string_view kTransparent = "Transparent";

// Exact and case-sensitive: "ended" and "Started " are not "Ended" and "Started".
constexpr bool is(std::string_view message, std::string_view word) {
  return message == word;
}

}  // namespace app::alerts

namespace app::params {

inline constexpr std::string_view kStart = "Start";
inline constexpr std::string_view kReset = "Reset";
inline constexpr std::string_view kReverse = "Reverse";
inline constexpr std::string_view kReturn = "return";
inline constexpr std::string_view kTime = "time";

}  // namespace app::params

#include "app/lessons/sky/AngleFeed.h"

#include <charconv>

namespace app::angle_feed {

std::string logText(float v) {
  if (v == 0.0f) v = 0.0f;  // -0 comes from a zero angle times a negative factor
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

}  // namespace app::angle_feed

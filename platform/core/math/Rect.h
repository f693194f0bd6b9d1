// Rect: an axis-aligned rectangle by its lower-left and upper-right corners, as interface
// elements, their clip areas and texture regions use it.
#pragma once

#include <algorithm>

#include "platform/core/math/Vector.h"

namespace platform {

struct Rect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 size() const { return max - min; }
  // The part both cover; a rectangle of no area (max below min on an axis) when they are apart.
  Rect intersect(const Rect& other) const {
    return Rect{glm::max(min, other.min), glm::min(max, other.max)};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform

/*
 * Maps nearby points to shared ids through a grid whose cells are one tolerance wide, so weld
 * searches 27 cells instead of all points.
 */
#include "platform/packages/slicer/PointWelder.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The floor keeps cellOf from dividing by zero.
PointWelder::PointWelder(float tolerance) : tolerance_(std::max(tolerance, 1e-12f)) {}

PointWelder::Cell PointWelder::cellOf(Vec3 p) const {
  // Rounding down keeps cells equally wide across zero; truncation would merge the two cells
  // around it.
  return Cell{static_cast<std::int64_t>(std::floor(p.x / tolerance_)),
              static_cast<std::int64_t>(std::floor(p.y / tolerance_)),
              static_cast<std::int64_t>(std::floor(p.z / tolerance_))};
}

std::size_t PointWelder::CellHash::operator()(const Cell& c) const {
  const auto mix = [](std::uint64_t h, std::int64_t v) {
    return (h ^ static_cast<std::uint64_t>(v)) * 0x100000001b3ull;
  };
  return static_cast<std::size_t>(mix(mix(mix(0xcbf29ce484222325ull, c.x), c.y), c.z));
}

std::uint32_t PointWelder::weld(Vec3 point) {
  const Cell home = cellOf(point);
  // A point within the tolerance lies in the home cell or one of its neighbours.
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (std::int64_t dz = -1; dz <= 1; ++dz) {
        const auto it = cells_.find(Cell{home.x + dx, home.y + dy, home.z + dz});
        if (it == cells_.end()) continue;
        for (std::uint32_t id : it->second) {
          // Compared with the first point of the id, so welds do not chain: at tolerance 1, points
          // 0, 0.8 and 1.6 get ids 0, 0 and 1.
          if (glm::distance(points_[id], point) <= tolerance_) return id;
        }
      }
    }
  }
  const auto id = static_cast<std::uint32_t>(points_.size());
  points_.push_back(point);
  cells_[home].push_back(id);
  return id;
}

}  // namespace platform

// PointWelder: gives points that lie within a small distance of each other one shared id, so
// the split copies of a vertex (hard edges, texture seams) and cut points computed from
// different triangles count as one point. A hash grid keeps each lookup constant time.
// A plain value; not shared between threads.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/math/Math.h"

namespace platform {

class PointWelder {
 public:
  explicit PointWelder(float tolerance);

  // The id of a point already seen within the tolerance, else a new id (ids count from 0).
  std::uint32_t weld(Vec3 point);
  // The first point given for an id.
  Vec3 point(std::uint32_t id) const { return points_[id]; }
  std::size_t size() const { return points_.size(); }

 private:
  struct Cell {
    std::int64_t x, y, z;
    bool operator==(const Cell&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const;
  };
  Cell cellOf(Vec3 p) const;

  float tolerance_;
  std::vector<Vec3> points_;
  std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells_;
};

}  // namespace platform

// Closing a cut: chains the directed edges of a cut outline into closed loops and
// triangulates each loop by ear clipping, which handles convex and concave outlines alike.
// A loop inside another (a hole, as when a ring is cut across) is not subtracted: each loop
// is filled on its own. Pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math/Math.h"

namespace platform {

struct CapEdge {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
};

// Loops of point ids, each in the direction of its edges. Edges that do not close into a
// loop (the outline of an open mesh) are left out.
std::vector<std::vector<std::uint32_t>> chainLoops(std::span<const CapEdge> edges);

// Triangles of a simple polygon as index triples into `polygon`, wound in the polygon's own
// direction. Collinear points are kept (as zero-area triangles), so the triangles share
// every outline edge with the surface around the cut.
std::vector<std::uint32_t> triangulatePolygon(std::span<const Vec2> polygon);

}  // namespace platform

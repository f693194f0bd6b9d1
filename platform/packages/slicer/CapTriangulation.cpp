#include "platform/packages/slicer/CapTriangulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

std::vector<std::vector<std::uint32_t>> chainLoops(std::span<const CapEdge> edges) {
  std::uint32_t maxId = 0;
  for (const CapEdge& e : edges) maxId = std::max({maxId, e.from, e.to});
  std::vector<std::vector<std::size_t>> outgoing(edges.empty() ? 0 : maxId + 1u);
  for (std::size_t i = 0; i < edges.size(); ++i) outgoing[edges[i].from].push_back(i);

  std::vector<bool> used(edges.size(), false);
  const auto takeFrom = [&](std::uint32_t point) -> const CapEdge* {
    for (std::size_t i : outgoing[point]) {
      if (!used[i]) {
        used[i] = true;
        return &edges[i];
      }
    }
    return nullptr;
  };

  std::vector<std::vector<std::uint32_t>> loops;
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    const std::uint32_t start = edges[first].from;
    std::vector<std::uint32_t> loop{start};
    std::uint32_t at = edges[first].to;
    bool closed = true;
    while (at != start) {
      loop.push_back(at);
      const CapEdge* next = takeFrom(at);
      if (next == nullptr) {
        closed = false;  // an open outline: nothing to fill
        break;
      }
      at = next->to;
    }
    if (closed && loop.size() >= 3) loops.push_back(std::move(loop));
  }
  return loops;
}

namespace {

float cross2(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Inside or on the border of the counter-clockwise triangle abc.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float tolerance) {
  return cross2(b - a, p - a) >= -tolerance && cross2(c - b, p - b) >= -tolerance &&
         cross2(a - c, p - c) >= -tolerance;
}

}  // namespace

std::vector<std::uint32_t> triangulatePolygon(std::span<const Vec2> polygon) {
  std::vector<std::uint32_t> out;
  const std::size_t n = polygon.size();
  if (n < 3) return out;

  float area = 0.0f;
  Vec2 lo = polygon[0];
  Vec2 hi = polygon[0];
  for (std::size_t i = 0; i < n; ++i) {
    area += cross2(polygon[i], polygon[(i + 1) % n]);
    lo = glm::min(lo, polygon[i]);
    hi = glm::max(hi, polygon[i]);
  }
  const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
  // Cross products scale with the square of the size; below this they are rounding noise.
  const float flat = 1e-10f * std::max(extent * extent, 1e-12f);
  const float near = 1e-6f * std::max(extent, 1e-12f);

  // Clipping runs counter-clockwise; a clockwise outline is walked backwards and each
  // triangle turned back at the end.
  const bool flipped = area < 0.0f;
  std::vector<std::uint32_t> ring(n);
  std::iota(ring.begin(), ring.end(), 0u);
  if (flipped) std::reverse(ring.begin(), ring.end());

  const auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    out.push_back(a);
    out.push_back(flipped ? c : b);
    out.push_back(flipped ? b : c);
  };
  const auto turn = [&](std::size_t i) {
    const std::size_t m = ring.size();
    const Vec2 a = polygon[ring[(i + m - 1) % m]];
    const Vec2 b = polygon[ring[i]];
    const Vec2 c = polygon[ring[(i + 1) % m]];
    return cross2(b - a, c - b);
  };
  const auto isEar = [&](std::size_t i) {
    const std::size_t m = ring.size();
    const std::uint32_t ia = ring[(i + m - 1) % m];
    const std::uint32_t ib = ring[i];
    const std::uint32_t ic = ring[(i + 1) % m];
    const Vec2 a = polygon[ia];
    const Vec2 b = polygon[ib];
    const Vec2 c = polygon[ic];
    for (std::uint32_t other : ring) {
      if (other == ia || other == ib || other == ic) continue;
      const Vec2 p = polygon[other];
      // A point repeated where the outline touches itself does not block the ear.
      if (glm::distance(p, a) <= near || glm::distance(p, b) <= near ||
          glm::distance(p, c) <= near) {
        continue;
      }
      if (inTriangle(p, a, b, c, flat)) return false;
    }
    return true;
  };

  std::size_t cursor = 0;
  while (ring.size() > 3) {
    const std::size_t m = ring.size();
    std::size_t chosen = m;
    // Searching on from the last ear makes a convex outline linear per ear.
    for (std::size_t k = 0; k < m && chosen == m; ++k) {
      const std::size_t i = (cursor + k) % m;
      if (turn(i) > flat && isEar(i)) chosen = i;
    }
    // A collinear point costs nothing to clip and keeps the outline edges.
    for (std::size_t i = 0; i < m && chosen == m; ++i) {
      if (std::abs(turn(i)) <= flat) chosen = i;
    }
    // A self-touching or rounding-broken outline: clip the sharpest corner and go on.
    if (chosen == m) {
      chosen = 0;
      for (std::size_t i = 1; i < m; ++i) {
        if (turn(i) > turn(chosen)) chosen = i;
      }
    }
    emit(ring[(chosen + m - 1) % m], ring[chosen], ring[(chosen + 1) % m]);
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(chosen));
    cursor = (chosen + ring.size() - 1) % ring.size();
  }
  emit(ring[0], ring[1], ring[2]);
  return out;
}

}  // namespace platform

/*
 * Computes tile poses in two stages: the tile count and the wanted rows give a grid, then each
 * tile's row and column give a position on the chosen surface. The rotation is derived from that
 * position alone, so a facing works the same way on every surface. Nothing is kept between calls.
 */
#include "platform/packages/layout/TileArrangement.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kFullTurn = 360.0f;

struct Grid {
  std::size_t columns = 0;
  std::size_t rows = 0;  // rows actually filled
};

Grid gridFor(const TileLayoutSettings& s, std::size_t count) {
  // Without this, zero tiles would give zero columns and the row count below would divide by zero.
  if (count == 0) return {};
  const std::size_t wanted = static_cast<std::size_t>(std::max(1, s.rows));
  Grid g;
  // Both divisions round up. Five tiles with 4 rows wanted give 2 columns, which fill only 3 rows,
  // and centring uses those 3.
  g.columns = (count + wanted - 1) / wanted;
  g.rows = (count + g.columns - 1) / g.columns;
  return g;
}

// Degrees from the forward direction, positive towards +x.
float columnAngle(const TileLayoutSettings& s, const Grid& g, std::size_t column) {
  // A single column faces forward; it would otherwise have zero gaps to divide by.
  if (g.columns < 2) return 0.0f;
  const float offset = static_cast<float>(column) - static_cast<float>(g.columns - 1) * 0.5f;
  const bool fullTurn = std::abs(s.radialRange) >= kFullTurn;
  // Four columns over 180 degrees have 3 gaps and land at -90, -30, 30 and 90. Over 360 they have
  // 4 gaps and land at -135, -45, 45 and 135.
  const float gaps = static_cast<float>(fullTurn ? g.columns : g.columns - 1);
  return offset * s.radialRange / gaps;
}

// Steps from the middle of the filled rows; positive for rows above it (the earlier rows).
float rowOffset(const Grid& g, std::size_t row) {
  // Three rows give 1, 0 and -1; two give 0.5 and -0.5.
  return static_cast<float>(g.rows - 1) * 0.5f - static_cast<float>(row);
}

Vec3 onCircle(float distance, float degrees, float height) {
  const float a = glm::radians(degrees);
  // Sine goes to x and cosine to z, so that 0 degrees points along +z.
  return Vec3(distance * std::sin(a), height, distance * std::cos(a));
}

Vec3 positionOf(const TileLayoutSettings& s, const Grid& g, std::size_t row, std::size_t column) {
  const float up = rowOffset(g, row);
  switch (s.surface) {
    case LayoutSurface::Plane: {
      const float across = static_cast<float>(column) - static_cast<float>(g.columns - 1) * 0.5f;
      return Vec3(across * s.cellSize.x, up * s.cellSize.y, 0.0f);
    }
    case LayoutSurface::Cylinder:
      return onCircle(s.radius, columnAngle(s, g, column), up * s.cellSize.y);
    case LayoutSurface::Sphere: {
      float latitude = 0.0f;
      if (s.radius != 0.0f) {
        // Arc length over radius is the angle in radians: one step of 0.2 at radius 2 is 0.1,
        // about 5.7 degrees.
        latitude = std::clamp(glm::degrees(up * s.cellSize.y / s.radius), -90.0f, 90.0f);
      }
      const float lat = glm::radians(latitude);
      const Vec3 ring = onCircle(s.radius * std::cos(lat), columnAngle(s, g, column), 0.0f);
      return Vec3(ring.x, s.radius * std::sin(lat), ring.z);
    }
    // Earlier rows have a positive offset, so subtracting it puts them inside: radius 2 and cell
    // height 0.2 give three rings at 1.8, 2.0 and 2.2.
    case LayoutSurface::Radial: {
      // The first row is the innermost ring; a ring never passes through the centre.
      const float distance = std::max(0.0f, s.radius - up * s.cellSize.y);
      return onCircle(distance, columnAngle(s, g, column), 0.0f);
    }
  }
  return kVec3Zero;
}

Quat rotationOf(TileFacing facing, Vec3 position) {
  switch (facing) {
    case TileFacing::ParentForward:
      return quatIdentity();
    case TileFacing::FaceOrigin:
      return lookRotation(position, kVec3Up);
    case TileFacing::FaceCenterAxis:
      // Dropping the height keeps the tile upright however far above or below the centre it sits.
      return lookRotation(Vec3(position.x, 0.0f, position.z), kVec3Up);
  }
  return quatIdentity();
}

}  // namespace

std::vector<TilePose> arrangeTiles(const TileLayoutSettings& settings, std::size_t count) {
  const Grid grid = gridFor(settings, count);
  std::vector<TilePose> poses;
  poses.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    TilePose pose;
    pose.position = positionOf(settings, grid, i / grid.columns, i % grid.columns);
    pose.rotation = rotationOf(settings.facing, pose.position);
    poses.push_back(pose);
  }
  return poses;
}

}  // namespace platform

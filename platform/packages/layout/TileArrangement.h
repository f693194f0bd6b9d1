// Tile arrangement: where each tile of a 3D tile layout goes, as a pure function of the
// layout's settings and the number of tiles. Poses are in the layout's local space (its
// centre is the origin, y its up axis, z its forward direction).
//
// Conventions:
//   - Tiles fill rows in reading order: tile i sits in row i / columns and column
//     i % columns, with columns = ceil(tiles / rows). The first row is the top one (the
//     innermost ring on a radial surface); columns run from left (−x) to right (+x). A
//     short last row keeps the columns of the rows above.
//   - Rows are centred on the layout: on the plane, the cylinder and the sphere the middle
//     of the filled rows is at height 0; on a radial surface the rings are centred on the
//     radius.
//   - On curved surfaces the columns spread evenly over the radial range, centred on the
//     forward direction, the outer columns on the edges of the range. A range of 360
//     degrees or more spaces columns by range / columns, so the first and last never meet.
//   - Plane: the layout's xy plane, columns cellSize.x apart and rows cellSize.y apart;
//     radius and range play no part. Cylinder: around the y axis at the radius, rows
//     cellSize.y apart in height. Sphere: at the radius, rows one cell height of arc apart
//     in latitude (clamped to the poles). Radial: a fan on the xz plane, rows are rings
//     cellSize.y apart.
//   - Facing: a tile shows its face to a viewer looking along the tile's forward axis, as
//     a tile of the plane does to a viewer behind the layout. ParentForward keeps every
//     tile turned like the layout; FaceOrigin turns a tile's forward axis to point from the
//     centre through the tile, FaceCenterAxis from the nearest point of the y axis through
//     the tile (level), so a viewer at the centre sees every face. A tile at the centre
//     itself keeps the layout's turn.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/math/Math.h"
#include "platform/core/registry/ValueCodec.h"

namespace platform {

enum class LayoutSurface { Plane, Cylinder, Sphere, Radial };
enum class TileFacing { ParentForward, FaceOrigin, FaceCenterAxis };

template <>
struct EnumNames<LayoutSurface> {
  static constexpr std::array<std::string_view, 4> names{"Plane", "Cylinder", "Sphere", "Radial"};
};
template <>
struct EnumNames<TileFacing> {
  static constexpr std::array<std::string_view, 3> names{"ParentForward", "FaceOrigin",
                                                         "FaceCenterAxis"};
};

struct TileLayoutSettings {
  LayoutSurface surface = LayoutSurface::Plane;
  TileFacing facing = TileFacing::ParentForward;
  float radius = 2.0f;
  float radialRange = 180.0f;  // degrees
  int rows = 3;                // fewer than 1 counts as 1
  Vec2 cellSize{0.2f, 0.2f};
};

struct TilePose {
  Vec3 position = kVec3Zero;
  Quat rotation = quatIdentity();
};

// The poses of `count` tiles, in tile order.
std::vector<TilePose> arrangeTiles(const TileLayoutSettings& settings, std::size_t count);

}  // namespace platform

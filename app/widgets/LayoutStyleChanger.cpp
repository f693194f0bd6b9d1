/*
 * Switches a tile collection between four fixed arrangements. Each ChangeLayoutStyle operation
 * picks its entry from one constant table through style, and apply passes that entry's settings to
 * the collection and its two positions to the scene objects. The component keeps no record of the
 * current arrangement, so choosing the same one again just writes the same values.
 */
#include "app/widgets/LayoutStyleChanger.h"

#include <cstddef>

#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace app {

namespace {

using platform::LayoutSurface;
using platform::TileFacing;
using platform::Vec2;
using platform::Vec3;

// The arguments are positional and neighbours share a type: radius and range are both floats,
// table and legend both Vec3, so swapping them still compiles.
LayoutStyle makeStyle(LayoutSurface surface, TileFacing facing, float radius, float range, int rows,
                      Vec2 cell, Vec3 table, Vec3 legend) {
  LayoutStyle s;
  s.tiles.surface = surface;
  s.tiles.facing = facing;
  s.tiles.radius = radius;
  s.tiles.radialRange = range;
  s.tiles.rows = rows;
  s.tiles.cellSize = cell;
  s.tableParentPosition = table;
  s.legendPosition = legend;
  return s;
}

// In LayoutStyleKind order.
const std::array<LayoutStyle, 4>& styles() {
  // Built on the first call and kept for the rest of the program, so the references handed out by
  // style stay valid.
  static const std::array<LayoutStyle, 4> table{
      makeStyle(LayoutSurface::Plane, TileFacing::ParentForward, 1.6f, 180.0f, 4,
                Vec2(0.21f, 0.21f), Vec3(0.0f, -0.5f, 1.2f), Vec3(0.0f, 0.15f, 1.8f)),
      makeStyle(LayoutSurface::Cylinder, TileFacing::FaceOrigin, 1.6f, 180.0f, 4,
                Vec2(0.21f, 0.21f), Vec3(0.0f, -0.4f, 1.3f), Vec3(0.0f, 0.15f, 1.8f)),
      makeStyle(LayoutSurface::Radial, TileFacing::FaceCenterAxis, 12.0f, 120.0f, 10,
                Vec2(1.0f, 1.0f), Vec3(0.0f, -1.7f, 2.0f), Vec3(0.0f, 0.15f, 1.8f)),
      makeStyle(LayoutSurface::Sphere, TileFacing::FaceOrigin, 1.2f, 180.0f, 8, Vec2(0.3f, 0.3f),
                Vec3(0.0f, -0.35f, 1.3f), Vec3(0.24f, 0.6f, 1.8f)),
  };
  return table;
}

}  // namespace

void LayoutStyleChanger::describe(platform::TypeBuilder<LayoutStyleChanger>& t) {
  t.name("LayoutStyleChanger");
  t.field("objectCollection", &LayoutStyleChanger::objectCollection);
  t.field("tableParentTransform", &LayoutStyleChanger::tableParentTransform);
  t.field("legendTransform", &LayoutStyleChanger::legendTransform);
  t.operation("ChangeLayoutStylePlane", &LayoutStyleChanger::ChangeLayoutStylePlane);
  t.operation("ChangeLayoutStyleCylinder", &LayoutStyleChanger::ChangeLayoutStyleCylinder);
  t.operation("ChangeLayoutStyleRadial", &LayoutStyleChanger::ChangeLayoutStyleRadial);
  t.operation("ChangeLayoutStyleSphere", &LayoutStyleChanger::ChangeLayoutStyleSphere);
}

const LayoutStyle& LayoutStyleChanger::style(LayoutStyleKind kind) {
  // The enumerator's value is the index: Radial is 2 and gives the third row, with radius 12,
  // range 120 and 10 rows. A new kind needs a row at its own position and a larger array, since
  // operator[] does not check the index.
  return styles()[static_cast<std::size_t>(kind)];
}

void LayoutStyleChanger::ChangeLayoutStylePlane() {
  apply(style(LayoutStyleKind::Plane));
}
void LayoutStyleChanger::ChangeLayoutStyleCylinder() {
  apply(style(LayoutStyleKind::Cylinder));
}
void LayoutStyleChanger::ChangeLayoutStyleRadial() {
  apply(style(LayoutStyleKind::Radial));
}
void LayoutStyleChanger::ChangeLayoutStyleSphere() {
  apply(style(LayoutStyleKind::Sphere));
}

void LayoutStyleChanger::apply(const LayoutStyle& s) {
  if (!objectCollection) return;
  objectCollection->setSettings(s.tiles);
  // A missing table parent or legend is skipped by itself, without holding back the rest.
  if (tableParentTransform)
    tableParentTransform->transform().setLocalPosition(s.tableParentPosition);
  if (legendTransform) legendTransform->transform().setLocalPosition(s.legendPosition);
}

}  // namespace app

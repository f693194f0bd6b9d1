/*
 * Applies the computed tile poses to the children of a scene object. Both ways of changing
 * settings, the registered properties and setSettings, store the values first and then call
 * arrange, which reads them back through settings.
 */
#include "platform/packages/layout/TileLayout3D.h"

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/registry/TypeBuilder.h"

namespace platform {

namespace {

// A setting that lays the tiles out again whenever scene data or a binding writes it.
template <class V>
void setting(TypeBuilder<TileLayout3D>& t, std::string name, V TileLayout3D::*member) {
  t.property<V>(
      std::move(name), [member](const TileLayout3D& l) { return l.*member; },
      [member](TileLayout3D& l, V value) {
        // Stored before arranging, because arrange works from the members.
        l.*member = value;
        l.arrange();
      });
}

}  // namespace

void TileLayout3D::arrange() {
  // The registry may set fields before the component is attached; there is nothing to lay
  // out then.
  if (!attached()) return;
  // Active children are gathered first so that inactive ones take up no cell: with the second of
  // three inactive, the third gets the second pose. Poses and tiles then match index for index.
  std::vector<Transform*> tiles;
  for (Transform* child : transform().children()) {
    if (child->sceneObject().activeSelf()) tiles.push_back(child);
  }
  const std::vector<TilePose> poses = arrangeTiles(settings(), tiles.size());
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    tiles[i]->setLocalPosition(poses[i].position);
    tiles[i]->setLocalRotation(poses[i].rotation);
  }
}

TileLayoutSettings TileLayout3D::settings() const {
  TileLayoutSettings s;
  s.surface = surface;
  s.facing = facing;
  s.radius = radius;
  s.radialRange = radialRange;
  s.rows = rows;
  s.cellSize = cellSize;
  return s;
}

// Copies every field before arranging once; writing the same values through the registered
// properties would arrange after each of them.
void TileLayout3D::setSettings(const TileLayoutSettings& s) {
  surface = s.surface;
  facing = s.facing;
  radius = s.radius;
  radialRange = s.radialRange;
  rows = s.rows;
  cellSize = s.cellSize;
  arrange();
}

// Each field is registered through the setting helper, so that a write to it also moves the tiles.
void TileLayout3D::describe(TypeBuilder<TileLayout3D>& t) {
  t.name("TileLayout3D");
  setting(t, "surface", &TileLayout3D::surface);
  setting(t, "facing", &TileLayout3D::facing);
  setting(t, "radius", &TileLayout3D::radius);
  setting(t, "radialRange", &TileLayout3D::radialRange);
  setting(t, "rows", &TileLayout3D::rows);
  setting(t, "cellSize", &TileLayout3D::cellSize);
  t.operation("arrange", &TileLayout3D::arrange);
}

}  // namespace platform

// TileLayout3D: a component that arranges the child tiles of its scene object on a plane,
// a cylinder, a sphere or a radial surface (see TileArrangement.h for the geometry). It
// sets the local position and rotation of each active child, in child order; inactive
// children are skipped and keep their pose. It arranges when it starts, when arrange() is
// called, and whenever a setting is written through the registry. Code that writes the
// fields directly calls arrange() once it has set them all. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/math/Math.h"
#include "platform/packages/layout/TileArrangement.h"

namespace platform {

template <class T>
class TypeBuilder;

class TileLayout3D final : public Component {
 public:
  LayoutSurface surface = LayoutSurface::Plane;
  TileFacing facing = TileFacing::ParentForward;
  float radius = 2.0f;
  float radialRange = 180.0f;  // degrees
  int rows = 3;
  Vec2 cellSize{0.2f, 0.2f};

  // Lays the active children out again with the current settings.
  void arrange();
  TileLayoutSettings settings() const;
  void setSettings(const TileLayoutSettings& settings);  // and arranges

  void start() override { arrange(); }

  static void describe(TypeBuilder<TileLayout3D>& t);
};

}  // namespace platform

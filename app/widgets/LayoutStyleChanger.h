// LayoutStyleChanger: buttons that rearrange a tile layout collection on a plane, a
// cylinder, a radial surface or a sphere, and move the table's parent and the legend to
// suit. Without a collection nothing moves. The collection and the moved objects belong to
// the scene. Main thread only.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/math/Math.h"
#include "platform/packages/layout/TileLayout3D.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

// One layout: the collection's settings and where the table's parent and the legend go.
struct LayoutStyle {
  platform::TileLayoutSettings tiles;
  platform::Vec3 tableParentPosition;
  platform::Vec3 legendPosition;
};

enum class LayoutStyleKind { Plane, Cylinder, Radial, Sphere };

class LayoutStyleChanger : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<LayoutStyleChanger>& t);

  platform::Ref<platform::TileLayout3D> objectCollection;
  platform::Ref<platform::SceneObject> tableParentTransform;
  platform::Ref<platform::SceneObject> legendTransform;

  void ChangeLayoutStylePlane();
  void ChangeLayoutStyleCylinder();
  void ChangeLayoutStyleRadial();
  void ChangeLayoutStyleSphere();

  static const LayoutStyle& style(LayoutStyleKind kind);

 private:
  void apply(const LayoutStyle& style);
};

}  // namespace app

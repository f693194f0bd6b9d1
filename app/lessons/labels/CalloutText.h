// CalloutText: labels on a screen-overlay interface layer that follow points of a 3D model.
// Each frame label `cible[k]` is put at the screen point of `feature[k]` as `cam` projects
// it: x and y in pixels from the bottom-left, z the distance in front of the camera (negative
// behind it; such a label is not hidden). Pairs beyond the shorter list, and pairs with a
// missing side, are skipped. The labels, points and camera belong to the scene. Main thread
// only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class CalloutText : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<CalloutText>& t);

  platform::Ref<platform::Camera> cam;
  std::vector<platform::Ref<platform::SceneObject>> cible;    // the labels
  std::vector<platform::Ref<platform::SceneObject>> feature;  // the points they label

  void update() override;
  // Places every label once.
  void placeLabels();
};

}  // namespace app

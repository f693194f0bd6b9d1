// legend_text: a legend that a button shows and hides; ShowLegend inverts its active flag.
// The legend belongs to the scene. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class legend_text : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<legend_text>& t);

  platform::Ref<platform::SceneObject> Legend;

  void ShowLegend();
};

}  // namespace app

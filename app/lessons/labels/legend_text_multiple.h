// legend_text_multiple: several legends behind one button; ShowLegend inverts each one's
// active flag in list order, so legends that differ stay different. Missing entries are
// skipped. The legends belong to the scene. Main thread only.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class legend_text_multiple : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<legend_text_multiple>& t);

  std::vector<platform::Ref<platform::SceneObject>> Legend;

  void ShowLegend();
};

}  // namespace app

// ResetScrollPosition: scrolls a scroll view back to the top of its content. The view
// belongs to the scene; the component only refers to it. Main thread only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/ScrollView.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ResetScrollPosition : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<ResetScrollPosition>& t);

  platform::Ref<platform::ScrollView> scroll;

  // Vertical normalised position 1: the top of the content.
  void ResetScrollPos();
};

}  // namespace app

// ExitApp: a quit control's target; its operation asks the application to quit. Main thread
// only.
#pragma once

#include "platform/core/Component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class ExitApp : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<ExitApp>& t);

  void OnClickExitApp();
};

}  // namespace app

// QuitAppMainMenu: the main menu's quit control target; its operation asks the application
// to quit. Main thread only.
#pragma once

#include "platform/core/Component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace app {

class QuitAppMainMenu : public platform::Component {
 public:
  static void describe(platform::TypeBuilder<QuitAppMainMenu>& t);

  void ExitApplication();
};

}  // namespace app

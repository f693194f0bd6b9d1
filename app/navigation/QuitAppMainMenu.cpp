/*
 * Registers the quit operation under a name, so that a control can call it, and passes the call to
 * the application.
 */
#include "app/navigation/QuitAppMainMenu.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void QuitAppMainMenu::describe(platform::TypeBuilder<QuitAppMainMenu>& t) {
  t.name("QuitAppMainMenu");
  t.operation("ExitApplication", &QuitAppMainMenu::ExitApplication);
}

void QuitAppMainMenu::ExitApplication() {
  engine().application().quit();
}

}  // namespace app

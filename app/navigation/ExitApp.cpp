/*
 * Offers one named operation that passes a click on to the application as a quit request, and
 * keeps no state.
 */
#include "app/navigation/ExitApp.h"

#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void ExitApp::describe(platform::TypeBuilder<ExitApp>& t) {
  t.name("ExitApp");
  t.operation("OnClickExitApp", &ExitApp::OnClickExitApp);
}

void ExitApp::OnClickExitApp() {
  engine().application().quit();
}

}  // namespace app

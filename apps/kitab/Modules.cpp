/*
 * Joins the application's installer and the content kinds' in one value.
 */
#include "apps/kitab/Modules.h"

#include "app/InstallApp.h"
#include "platform/assets/InstallAssets.h"

namespace kitab {

platform::ModuleInstaller programModules() {
  return {app::installApp, platform::installAssets};
}

}  // namespace kitab

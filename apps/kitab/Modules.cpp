#include "apps/kitab/Modules.h"

#include "app/InstallApp.h"
#include "platform/assets/InstallAssets.h"

namespace kitab {

void installModules(platform::Engine& engine) {
  app::installApp(engine);
}

void installContentKinds(platform::Engine& engine, platform::AssetDatabase& assets) {
  platform::installAssets(engine, assets);
}

}  // namespace kitab

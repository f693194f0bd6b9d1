/*
 * Installs the platform on the engine, then registers both messaging component types in a single
 * call, with the engine's log at hand.
 */
#include "app/messaging/InstallMessaging.h"

#include "app/messaging/BuildAssetBundlesExample.h"
#include "app/messaging/PushMessages.h"
#include "platform/InstallPlatform.h"
#include "platform/core/registry/RegisterTypes.h"
#include "platform/runtime/Engine.h"

namespace app {

void installMessaging(platform::Engine& engine) {
  platform::installPlatform(engine);
  platform::registerTypes<PushMessages, BuildAssetBundlesExample>(engine.registry(), engine.log());
}

}  // namespace app

/*
 * Registers the two messaging component types, taking a registered PushMessages as the sign that
 * the work is done, so a repeat call adds nothing.
 */
#include "app/messaging/Messaging.h"

#include "app/messaging/BuildAssetBundlesExample.h"
#include "app/messaging/PushMessages.h"
#include "platform/core/registry/TypeBuilder.h"
#include "platform/runtime/Engine.h"

namespace app {

void installMessaging(platform::Engine& engine) {
  platform::Registry& registry = engine.registry();
  if (registry.find("PushMessages") != nullptr) return;
  registry.add<PushMessages>();
  registry.add<BuildAssetBundlesExample>();
}

}  // namespace app
